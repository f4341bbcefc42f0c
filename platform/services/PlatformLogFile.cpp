/*
 * Writes log lines to a size-limited file and hooks that file into the platform log. Install opens
 * the file and registers a callback that passes each line to Write, which rotates first when the
 * line would not fit. Write holds the mutex across the size check, the rotation and the output, so
 * Rotate and Open take no lock themselves. The installed file and its sink id live together in one
 * function-local static, where id 0 means that no sink is registered.
 */
#include "platform/services/PlatformLogFile.h"

#include <cerrno>
#include <cstring>

namespace Platform {
namespace {
char SeverityLetter(Debug::Severity severity) {
    switch (severity) {
        case Debug::Severity::Error: return 'E';
        case Debug::Severity::Warning: return 'W';
        case Debug::Severity::Info: return 'I';
    }
    return 'I';
}

struct InstalledSink {
    std::unique_ptr<PlatformLogFile> file;
    int sinkId = 0;
};
InstalledSink& Current() {
    static InstalledSink s_installed;
    return s_installed;
}
}  // namespace

PlatformLogFile::PlatformLogFile(std::string path, size_t maxBytes) : m_path(std::move(path)), m_maxBytes(maxBytes) { Open("ab"); }

PlatformLogFile::~PlatformLogFile() {
    if (m_file) std::fclose(m_file);
}

void PlatformLogFile::Open(const char* mode) {
    m_file = std::fopen(m_path.c_str(), mode);
    m_size = 0;
    if (!m_file) {
        // Not through the platform log: this sink is part of it.
        if (!m_reportedFailure) std::fprintf(stderr, "Cannot open the log file %s: %s\n", m_path.c_str(), std::strerror(errno));
        m_reportedFailure = true;
        return;
    }
    // Append mode need not start with the position at the end, so the seek comes before ftell;
    // otherwise an existing log could count as empty and outgrow its limit.
    if (std::fseek(m_file, 0, SEEK_END) == 0) {
        const long end = std::ftell(m_file);
        m_size = end > 0 ? static_cast<size_t>(end) : 0;
    }
}

void PlatformLogFile::Rotate() {
    std::fclose(m_file);
    m_file = nullptr;
    const std::string rotated = m_path + ROTATED_SUFFIX;
    // Some platforms refuse to rename onto an existing file, so the older log is removed first.
    std::remove(rotated.c_str());
    std::rename(m_path.c_str(), rotated.c_str());
    Open("wb");
}

void PlatformLogFile::Write(Debug::Severity severity, std::string_view text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file) return;
    const size_t lineBytes = text.size() + 3;  // letter, blank, line break
    // With a limit of 100 and 90 bytes written, a text of 7 makes 100 and stays, while one of 8
    // makes 101 and rotates. An empty file takes even an oversized line, since rotating would gain
    // no room.
    if (m_size > 0 && m_size + lineBytes > m_maxBytes) {
        Rotate();
        if (!m_file) return;
    }
    std::fputc(SeverityLetter(severity), m_file);
    std::fputc(' ', m_file);
    std::fwrite(text.data(), 1, text.size(), m_file);
    std::fputc('\n', m_file);
    // Flushed per line: the lines before a crash are the ones that matter.
    std::fflush(m_file);
    m_size += lineBytes;
}

bool PlatformLogFile::Install(const std::string& directory, size_t maxBytes) {
    Uninstall();
    auto file = std::make_unique<PlatformLogFile>(directory + FILE_NAME, maxBytes);
    if (!file->IsOpen()) return false;
    InstalledSink& installed = Current();
    installed.file = std::move(file);
    PlatformLogFile* sink = installed.file.get();
    installed.sinkId = Debug::AddSink([sink](Debug::Severity severity, std::string_view text) { sink->Write(severity, text); });
    return true;
}

void PlatformLogFile::Uninstall() {
    InstalledSink& installed = Current();
    // The callback holds a raw pointer to the file, so it is unregistered before the file is
    // destroyed.
    if (installed.sinkId != 0) Debug::RemoveSink(installed.sinkId);
    installed.sinkId = 0;
    installed.file.reset();
}

PlatformLogFile* PlatformLogFile::Installed() { return Current().file.get(); }

}  // namespace Platform

#pragma once
// The platform log's file: every line the platform log writes also goes to "tavrin.log" in the
// application data directory, with its severity as a letter (E, W, I). When the file would pass
// its size limit it is moved to "tavrin.log.1" (replacing the older one) and a new file begins,
// so the two never hold more than about twice the limit.
//
// The game installs one at start: PlatformLogFile::Install(Application::PersistentDataPath()).
// Lines may come from a worker thread (the analytics start), so writing is locked.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/Debug.h"

namespace Platform {

class PlatformLogFile {
public:
    static constexpr const char* FILE_NAME = "tavrin.log";
    static constexpr const char* ROTATED_SUFFIX = ".1";
    static constexpr size_t DEFAULT_MAX_BYTES = 256 * 1024;

    // Appends to `path`; a file that cannot be opened is reported once on standard error and
    // the sink then drops lines.
    explicit PlatformLogFile(std::string path, size_t maxBytes = DEFAULT_MAX_BYTES);
    ~PlatformLogFile();
    PlatformLogFile(const PlatformLogFile&) = delete;
    PlatformLogFile& operator=(const PlatformLogFile&) = delete;

    void Write(Debug::Severity severity, std::string_view text);
    const std::string& Path() const { return m_path; }
    bool IsOpen() const { return m_file != nullptr; }

    // One file sink for the process, hooked into the platform log; a second Install replaces the
    // first. `directory` ends with a slash, as PersistentDataPath does.
    static bool Install(const std::string& directory, size_t maxBytes = DEFAULT_MAX_BYTES);
    static void Uninstall();
    static PlatformLogFile* Installed();

private:
    void Open(const char* mode);
    void Rotate();

    std::string m_path;
    size_t m_maxBytes;
    size_t m_size = 0;
    std::FILE* m_file = nullptr;
    bool m_reportedFailure = false;
    std::mutex m_mutex;
};

}  // namespace Platform

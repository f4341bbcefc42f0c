#pragma once
// A fresh directory under the system's temporary directory, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/services/AtomicFile.h"

namespace TestSupport {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern + "/";
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends with a slash, like the application data directory.
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
    std::string Read(const std::string& name) const {
        const Platform::FileRead file = Platform::ReadWholeFile(File(name), size_t{1} << 30);
        return file.Ok() ? file.bytes : "(missing)";
    }
    void Write(const std::string& name, const std::string& bytes) const { Platform::WriteFileAtomically(File(name), bytes); }

private:
    std::string m_path;
};

}  // namespace TestSupport

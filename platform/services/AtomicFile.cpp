#include "platform/services/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

class PosixFileOps final : public FileOps {
public:
    int Open(const char* path, int flags, int mode) override { return ::open(path, flags, mode); }
    long Write(int fd, const void* data, size_t size) override { return static_cast<long>(::write(fd, data, size)); }
    int Sync(int fd) override { return ::fsync(fd); }
    int Close(int fd) override { return ::close(fd); }
    int Rename(const char* from, const char* to) override { return ::rename(from, to); }
    int Unlink(const char* path) override { return ::unlink(path); }
};

FileOps* s_ops = nullptr;

FileOps& Ops() { return s_ops ? *s_ops : SystemFileOps(); }

bool Fail(std::string* error, const std::string& what, int savedErrno) {
    if (error) *error = what + ": " + std::strerror(savedErrno);
    return false;
}

std::string DirectoryOf(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}
}  // namespace

FileOps& SystemFileOps() {
    static PosixFileOps s_posix;
    return s_posix;
}

FileOps* SetFileOps(FileOps* ops) {
    FileOps* previous = s_ops ? s_ops : &SystemFileOps();
    s_ops = ops == &SystemFileOps() ? nullptr : ops;
    return previous;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    FileOps& ops = Ops();
    const std::string temp = path + std::string(ATOMIC_TEMP_SUFFIX);
    int fd = ops.Open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + temp, errno);
    // Every failure after this point closes and removes the temporary; errno is kept first
    // because the clean-up calls may change it.
    auto abandon = [&](const std::string& what, bool open) {
        const int saved = errno;
        if (open) ops.Close(fd);
        ops.Unlink(temp.c_str());
        return Fail(error, what, saved);
    };
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        long n = ops.Write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write " + temp, true);
        }
        if (n == 0) {
            errno = ENOSPC;
            return abandon("cannot write " + temp, true);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (ops.Sync(fd) != 0) return abandon("cannot flush " + temp, true);
    if (ops.Close(fd) != 0) return abandon("cannot close " + temp, false);
    if (ops.Rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot rename " + temp + " to " + path, false);
    // The rename itself lives in the directory; flush it too so it survives a power cut.
    int dirFd = ops.Open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd >= 0) {
        ops.Sync(dirFd);
        ops.Close(dirFd);
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

std::optional<std::string> KeepAside(const std::string& path, std::string* error) {
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = n == 0 ? path + ".bad" : path + ".bad." + std::to_string(n);
        if (std::filesystem::exists(aside, ec) || ec) continue;
        std::filesystem::rename(path, aside, ec);
        if (!ec) return aside;
        if (error) *error = "cannot rename " + path + " to " + aside + ": " + ec.message();
        return std::nullopt;
    }
    if (error) *error = "a thousand unreadable copies of " + path + " are kept already";
    return std::nullopt;
}

void RemoveStrayTemporaries(const std::string& directory) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > ATOMIC_TEMP_SUFFIX.size() &&
            name.compare(name.size() - ATOMIC_TEMP_SUFFIX.size(), ATOMIC_TEMP_SUFFIX.size(), ATOMIC_TEMP_SUFFIX) == 0) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

}  // namespace Platform

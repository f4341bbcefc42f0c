#include "platform/services/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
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

// The temporary's and the directory's names. The profile is saved while a round is played, so
// they are built in buffers kept by each saving thread, which once warm allocate nothing.
struct SavePaths {
    std::string temp;
    std::string directory;

    void For(const std::string& path) {
        temp.assign(path);
        temp.append(ATOMIC_TEMP_SUFFIX);
        // The parent as std::filesystem names it, without building a path object.
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) {
            directory.assign(1, '.');
            return;
        }
        size_t end = slash;
        while (end > 0 && path[end - 1] == '/') --end;
        if (end == 0) {
            directory.assign(1, '/');
        } else {
            directory.assign(path, 0, end);
        }
    }
};

SavePaths& PathsFor(const std::string& path) {
    thread_local SavePaths s_paths;
    s_paths.For(path);
    return s_paths;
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
    const SavePaths& paths = PathsFor(path);
    const std::string& temp = paths.temp;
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
    int dirFd = ops.Open(paths.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd >= 0) {
        ops.Sync(dirFd);
        ops.Close(dirFd);
    }
    return true;
}

namespace {
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

FileRead Refuse(ReadStatus status, std::string reason) {
    FileRead result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

FileRead TooLarge(const std::string& path, unsigned long long size, size_t maxBytes) {
    const std::string what = size > maxBytes ? std::to_string(size) + " bytes" : "larger";
    return Refuse(ReadStatus::TooLarge, path + " is " + what + ", more than the " + std::to_string(maxBytes) +
                                            " bytes a file of its kind may hold");
}
}  // namespace

FileRead ReadWholeFile(const std::string& path, size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever. The
    // descriptor is checked with fstat, so what is read is what was checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int saved = errno;
        if (saved == ENOENT) return Refuse(ReadStatus::Missing, path + " does not exist");
        if (saved == ELOOP) return Refuse(ReadStatus::NotRegular, path + " is a symlink loop, not a regular file");
        if (saved == ENOTDIR) return Refuse(ReadStatus::Missing, path + " does not exist (a folder on its path is a file)");
        return Refuse(ReadStatus::Unreadable, "cannot open " + path + ": " + std::strerror(saved));
    }
    struct CloseOnExit {
        int fd;
        ~CloseOnExit() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Refuse(ReadStatus::Unreadable, "cannot inspect " + path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) {
        return Refuse(ReadStatus::NotRegular, path + " is " + KindOf(info.st_mode) + ", not a regular file");
    }
    const auto statedSize = static_cast<unsigned long long>(info.st_size);
    if (statedSize > maxBytes) return TooLarge(path, statedSize, maxBytes);

    FileRead result;
    // The file may grow while it is read (or lie about its size, as some special file systems
    // do), so the limit holds for the bytes actually read; one byte past it proves it too large.
    result.bytes.resize(std::min<size_t>(statedSize, maxBytes) + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            if (filled > maxBytes) return TooLarge(path, 0, maxBytes);
            result.bytes.resize(std::min(maxBytes + 1, filled * 2 + 4096));
        }
        const ssize_t n = ::read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Refuse(ReadStatus::Unreadable, "cannot read " + path + ": " + std::strerror(errno));
        }
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    if (filled > maxBytes) return TooLarge(path, 0, maxBytes);
    result.bytes.resize(filled);
    result.status = ReadStatus::Ok;
    return result;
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

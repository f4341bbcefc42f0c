#pragma once
// The one writer for every file the player owns (profile, stack records, preferences, share
// screenshot): write a temporary file beside the target, flush it to the device, rename it over
// the target. A crash or a full disk at any point leaves either the old file or the new one.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// Writes `bytes` to `path` atomically. On failure the old file is untouched, the temporary is
// removed, false is returned and `error` (when given) says what failed.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// What ReadWholeFile found.
enum class ReadStatus {
    Ok,          // `bytes` holds the whole file
    Missing,     // nothing at the path (or a symlink to nothing): not an error
    NotRegular,  // a directory, FIFO, device, socket or a symlink loop
    TooLarge,    // larger than the reader's limit
    Unreadable,  // it is a regular file, but opening or reading it failed
};

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    // Empty when Ok; otherwise one clause naming the path and why, ready for a log line.
    std::string reason;

    bool Ok() const { return status == ReadStatus::Ok; }
    // Something is there but it cannot be used: the player's copy is to be kept aside.
    bool Refused() const { return status != ReadStatus::Ok && status != ReadStatus::Missing; }
};

// The one reader of every file the game reads. Symlinks are followed, but only a regular file is
// read: a FIFO, a device such as /dev/zero, a directory or a symlink loop is refused without
// blocking (the file is opened with O_NONBLOCK) and without reading a byte. At most `maxBytes`
// are read; a larger file is refused, never cut short. Each reader states its own limit.
FileRead ReadWholeFile(const std::string& path, size_t maxBytes);

// Moves an unreadable file the player owns out of the way, to the first free "<path>.bad",
// "<path>.bad.1", ... name, so a fresh file can take its place without losing it. Returns the
// name it was kept as, or nothing (and `error` says why) when it could not be moved.
std::optional<std::string> KeepAside(const std::string& path, std::string* error = nullptr);

// Removes temporaries left in `directory` by a save that was cut short.
void RemoveStrayTemporaries(const std::string& directory);

// The suffix of temporaries, so tools and tests can recognise them.
inline constexpr std::string_view ATOMIC_TEMP_SUFFIX = ".tmp-save";

// The file operations WriteFileAtomically performs, with the POSIX calls' meaning (-1 and errno
// on failure). In order: Open the temporary, Write (possibly several times), Sync, Close, Rename
// it over the target, then Open, Sync and Close the directory; Unlink removes the temporary
// after a failure. Tests put their own in place to cut a save after any one of them.
class FileOps {
public:
    virtual ~FileOps() = default;
    virtual int Open(const char* path, int flags, int mode) = 0;
    virtual long Write(int fd, const void* data, size_t size) = 0;
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const char* from, const char* to) = 0;
    virtual int Unlink(const char* path) = 0;
};

// The operating system's.
FileOps& SystemFileOps();
// The operations the writer uses from now on; nullptr restores the system's. Returns the ones
// in use before.
FileOps* SetFileOps(FileOps* ops);

}  // namespace Platform

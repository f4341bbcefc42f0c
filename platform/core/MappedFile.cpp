/*
 * Gives read-only access to a file's bytes, through a private mapping where the system has mmap,
 * and through a copy in memory elsewhere or when mapping fails. Open fills either the mapping or
 * the vector, and m_mapped records which of the two m_data points into. Release reads that flag to
 * decide whether to unmap; the destructor and move assignment both go through it.
 */
#include "platform/core/MappedFile.h"

#include <fstream>
#include <iterator>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define TAVRIN_HAS_MMAP 1
#endif

namespace Platform {

MappedFile::~MappedFile() { Release(); }

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this == &other) return *this;
    Release();
    m_read = std::move(other.m_read);
    m_mapped = std::exchange(other.m_mapped, false);
    m_size = std::exchange(other.m_size, 0);
    // The flag was taken over just above and says which storage is in use: a mapping's address
    // moves across, while read bytes are found again through the vector that now owns them.
    m_data = m_mapped ? std::exchange(other.m_data, nullptr) : m_read.data();
    other.m_data = nullptr;
    return *this;
}

void MappedFile::Release() {
#ifdef TAVRIN_HAS_MMAP
    if (m_mapped) munmap(const_cast<uint8_t*>(m_data), m_size);
#endif
    m_mapped = false;
    m_data = nullptr;
    m_size = 0;
    m_read.clear();
}

MappedFile MappedFile::Open(const std::string& path) {
    MappedFile file;
#ifdef TAVRIN_HAS_MMAP
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return file;
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    // A mapping stays valid after its descriptor is closed.
    void* mapping = regular ? mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (!regular) return file;
    if (mapping != MAP_FAILED) {
        file.m_data = static_cast<const uint8_t*>(mapping);
        file.m_size = static_cast<size_t>(info.st_size);
        file.m_mapped = true;
        return file;
    }
#endif
    std::ifstream in(path, std::ios::binary);
    if (!in) return file;
    file.m_read.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    file.m_data = file.m_read.data();
    file.m_size = file.m_read.size();
    return file;
}

}  // namespace Platform

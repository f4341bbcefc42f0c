#pragma once
// A read-only view of a whole file. Where the system can, the file is mapped rather than read:
// its pages come from the page cache only as they are touched, so a large font of which a few
// glyphs are drawn costs a few pages, not its size. Elsewhere the bytes are read into memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Empty (and false from IsOpen) unless `path` is a regular, non-empty file that could be read.
    static MappedFile Open(const std::string& path);

    bool IsOpen() const { return m_size > 0; }
    const uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    void Release();

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    bool m_mapped = false;
    std::vector<uint8_t> m_read;
};

}  // namespace Platform

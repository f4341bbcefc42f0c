/*
 * Appends to one string through chained calls, so a test lists records in the order their bytes
 * lie. Counts, ids and record order are not checked, which leaves the caller free to get them
 * wrong on purpose.
 */
#pragma once
// Builds record bytes by hand, for files no writer of ours would produce: other layouts, other
// orders, and hostile ones.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/runtime/NrbfGraph.h"
#include "platform/runtime/NrbfText.h"

namespace NrbfTest {

class Bytes {
public:
    Bytes& U8(uint8_t v) {
        m_bytes.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& Record(Platform::Nrbf::RecordType t) { return U8(static_cast<uint8_t>(t)); }
    // Writes the low byte first on any host. The shift works on the unsigned value, so -4 gives fc
    // ff ff ff.
    Bytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
        return *this;
    }
    Bytes& Str(std::string_view s) {
        Platform::Nrbf::WriteLengthPrefixedString(m_bytes, s);
        return *this;
    }
    Bytes& Raw(std::string_view s) {
        m_bytes.append(s.data(), s.size());
        return *this;
    }
    // After the root id come the header id, -1, and the format version, major 1 and minor 0.
    Bytes& Header(int32_t root = 1) {
        return Record(Platform::Nrbf::RecordType::SerializedStreamHeader).I32(root).I32(-1).I32(1).I32(0);
    }
    Bytes& Library(int32_t id, std::string_view name) {
        return Record(Platform::Nrbf::RecordType::BinaryLibrary).I32(id).Str(name);
    }
    Bytes& String(int32_t id, std::string_view text) {
        return Record(Platform::Nrbf::RecordType::BinaryObjectString).I32(id).Str(text);
    }
    Bytes& Ref(int32_t id) { return Record(Platform::Nrbf::RecordType::MemberReference).I32(id); }
    Bytes& Null() { return Record(Platform::Nrbf::RecordType::ObjectNull); }
    Bytes& End() { return Record(Platform::Nrbf::RecordType::MessageEnd); }
    // A system class whose members are all of binary type Object.
    Bytes& ObjectClass(int32_t id, std::string_view name, std::initializer_list<std::string_view> members) {
        // All names come first, then one type byte for each. A system class has no library id, and
        // the caller appends the member values next, in the same order.
        Record(Platform::Nrbf::RecordType::SystemClassWithMembersAndTypes).I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
        for (std::string_view m : members) Str(m);
        for (size_t i = 0; i < members.size(); ++i) U8(static_cast<uint8_t>(Platform::Nrbf::BinaryType::Object));
        return *this;
    }

    const std::string& Get() const { return m_bytes; }
    // Lets a finished chain initialise a std::string directly, as a copy.
    operator std::string() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

}  // namespace NrbfTest

/*
 * Parses a serialized .NET object graph from memory into a Graph, or reports the byte position and
 * reason of the first failure. Run reads the header, then records until the end record; nested
 * records are read by recursion between ReadObjectRecord, the class and array readers and
 * ReadValueRecord. References to file ids are noted in a pending list while reading and turned
 * into object indices by Resolve once the ids are known. CheckAcyclic then refuses graphs whose
 * references form a loop. Declared sizes are compared with the limits or the bytes left before
 * memory is set aside for them.
 */
#include "platform/runtime/NrbfReader.h"

#include <cstring>
#include <fmt/format.h>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/NrbfText.h"

namespace Platform::Nrbf {
namespace {

// Codes 1 to 16 can carry a value, except 4, which has no type. Null (17) and String (18) are
// refused, and ReadClassValues and ReadElements depend on that: an object value marked Null can
// then only be an unresolved reference.
bool IsValuePrimitive(PrimitiveType p) {
    const auto v = static_cast<uint8_t>(p);
    return v >= 1 && v <= 16 && v != 4;
}

// Bytes one element takes at least, so a declared count can be checked against the file.
size_t MinimumSize(PrimitiveType p) {
    switch (p) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        // Besides the one-byte types this covers Char, whose shortest UTF-8 form is one byte, and
        // Decimal, whose text takes at least its length prefix.
        default: return 1;
    }
}

// Returns null for a code with no name, which BadRecord uses to tell an unknown record from a
// known one in the wrong place.
const char* RecordName(uint8_t type) {
    switch (static_cast<RecordType>(type)) {
        case RecordType::SerializedStreamHeader: return "SerializedStreamHeader";
        case RecordType::ClassWithId: return "ClassWithId";
        case RecordType::SystemClassWithMembers: return "SystemClassWithMembers";
        case RecordType::ClassWithMembers: return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString: return "BinaryObjectString";
        case RecordType::BinaryArray: return "BinaryArray";
        case RecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
        case RecordType::MemberReference: return "MemberReference";
        case RecordType::ObjectNull: return "ObjectNull";
        case RecordType::MessageEnd: return "MessageEnd";
        case RecordType::BinaryLibrary: return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple: return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject: return "ArraySingleObject";
        case RecordType::ArraySingleString: return "ArraySingleString";
        case RecordType::MethodCall: return "MethodCall";
        case RecordType::MethodReturn: return "MethodReturn";
    }
    return nullptr;
}

// Holds the state of one parse and is meant for a single Run. It keeps a view of the bytes and
// references to the graph and limits, so the caller must keep those alive meanwhile. Its methods
// return false on failure, and callers pass that straight up.
class Reader {
public:
    Reader(std::string_view bytes, Graph& graph, const ReadLimits& limits)
        : m_data(bytes), m_graph(graph), m_limits(limits) {}

    bool Run() {
        m_graph.Clear();
        if (!ReadHeader()) return false;
        for (;;) {
            // Remembered before the type byte is consumed, so an error points at the record's
            // first byte.
            const size_t at = m_pos;
            uint8_t type;
            if (!Byte(type, "the file ends before its end record")) return false;
            // Reading stops at the end record; bytes after it are not looked at.
            if (type == static_cast<uint8_t>(RecordType::MessageEnd)) break;
            if (type == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
                if (!ReadLibrary()) return false;
                continue;
            }
            if (!IsObjectRecord(type)) return BadRecord(at, type, "at the top level");
            uint32_t index;
            // Top-level objects count as depth 1. Their index is dropped here, because the root is
            // chosen by the id in the header, not by position.
            if (!ReadObjectRecord(type, 1, index)) return false;
        }
        // Resolve has to come first: until then an unresolved reference holds a file id where
        // CheckAcyclic expects an object index.
        return Resolve() && CheckAcyclic();
    }

    const std::string& Error() const { return m_error; }

private:
    // --- errors -------------------------------------------------------------------------------
    bool Fail(size_t at, const std::string& what) {
        // The first message is kept, as it comes from the innermost reader and is the most exact.
        // Returning false lets callers write "return Fail(...)".
        if (m_error.empty()) m_error = fmt::format("at byte {}: {}", at, what);
        return false;
    }
    bool BadRecord(size_t at, uint8_t type, const char* where) {
        const char* name = RecordName(type);
        if (name == nullptr) return Fail(at, fmt::format("unknown record type 0x{:02x}", type));
        return Fail(at, fmt::format("a {} record cannot stand {}", name, where));
    }
    // The subtraction is unsigned, so m_pos must never pass the end of the data. That is why the
    // readers compare with Left() before they advance.
    size_t Left() const { return m_data.size() - m_pos; }

    // --- plain values -------------------------------------------------------------------------
    bool Byte(uint8_t& out, const char* whatIfMissing = "the file ends inside a record") {
        if (Left() < 1) return Fail(m_pos, whatIfMissing);
        out = static_cast<uint8_t>(m_data[m_pos++]);
        return true;
    }
    // Reads n bytes, at most 8, lowest byte first, whatever the byte order of the machine: 01 02
    // gives 0x0201, which is 513. On failure the position does not move.
    bool Bytes(size_t n, uint64_t& out) {
        if (Left() < n) return Fail(m_pos, "the file ends inside a record");
        out = 0;
        for (size_t i = 0; i < n; ++i) out |= static_cast<uint64_t>(static_cast<uint8_t>(m_data[m_pos + i])) << (8 * i);
        m_pos += n;
        return true;
    }
    bool Int32(int32_t& out) {
        uint64_t v;
        if (!Bytes(4, v)) return false;
        // Going through uint32_t keeps just the low 32 bits before the sign is applied, so FE FF
        // FF FF becomes -2.
        out = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    // Reads a signed count and refuses negative values before the cast to unsigned, where -1 would
    // turn into about four billion.
    bool Count(uint32_t& out, uint32_t limit, const char* what) {
        const size_t at = m_pos;
        int32_t v;
        if (!Int32(v)) return false;
        if (v < 0) return Fail(at, fmt::format("negative {} {}", what, v));
        if (static_cast<uint32_t>(v) > limit) return Fail(at, fmt::format("{} {} is over the limit of {}", what, v, limit));
        out = static_cast<uint32_t>(v);
        return true;
    }
    bool String(std::string& out) {
        const size_t at = m_pos;
        uint32_t length = 0;
        const size_t prefix = ReadLengthPrefix(m_data.substr(m_pos), length);
        if (prefix == 0) {
            // The prefix could not be read, so this finds out why. Bytes with the top bit set
            // announce another byte; if the data runs out among fewer than five of them, the file
            // was cut short. A lone 0x80 at the end is a cut, while five such bytes in a row are
            // malformed.
            size_t continued = 0;
            while (continued < Left() && continued < 5 && (static_cast<uint8_t>(m_data[m_pos + continued]) & 0x80) != 0) ++continued;
            if (continued == Left() && continued < 5) return Fail(at, "the file ends inside a string length");
            return Fail(at, "malformed string length prefix (longer than five bytes or over 2^31 - 1)");
        }
        m_pos += prefix;
        // Compared before the text is taken, because substr would silently shorten a string that
        // runs past the end.
        if (length > Left()) return Fail(at, fmt::format("a string of {} bytes, but only {} bytes are left", length, Left()));
        std::string_view text = m_data.substr(m_pos, length);
        if (!IsValidUtf8(text)) return Fail(m_pos, "a string that is not valid UTF-8");
        out.assign(text.data(), text.size());
        m_pos += length;
        return true;
    }
    // Reads a type code and accepts just the ones that Raw can read a value for.
    bool PrimitiveCode(PrimitiveType& out) {
        const size_t at = m_pos;
        uint8_t code;
        if (!Byte(code)) return false;
        out = static_cast<PrimitiveType>(code);
        if (!IsValuePrimitive(out)) return Fail(at, fmt::format("invalid primitive type {}", code));
        return true;
    }
    // Reads one value without a record header; the type is already known from the layout, the
    // array or a preceding code. The slot is left for the caller to set.
    bool Raw(PrimitiveType type, Value& value) {
        value.kind = Value::Kind::Primitive;
        value.primitive = type;
        uint64_t bits = 0;
        switch (type) {
            case PrimitiveType::Boolean:
                if (!Bytes(1, bits)) return false;
                // Any byte other than 0 counts as true and is stored as 1.
                value.i = bits != 0 ? 1 : 0;
                return true;
            case PrimitiveType::Byte: return Bytes(1, value.u);
            case PrimitiveType::SByte:
                if (!Bytes(1, bits)) return false;
                // The narrow cast restores the sign before widening to 64 bits: 0xFF becomes -1,
                // not 255. Int16 and Int32 below do the same.
                value.i = static_cast<int8_t>(bits);
                return true;
            case PrimitiveType::Int16:
                if (!Bytes(2, bits)) return false;
                value.i = static_cast<int16_t>(bits);
                return true;
            case PrimitiveType::UInt16: return Bytes(2, value.u);
            case PrimitiveType::Int32:
                if (!Bytes(4, bits)) return false;
                value.i = static_cast<int32_t>(static_cast<uint32_t>(bits));
                return true;
            case PrimitiveType::UInt32: return Bytes(4, value.u);
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::TimeSpan:
            // The raw 64 bits are written through the unsigned member of the union; signed types
            // read the same bits back through i.
            case PrimitiveType::DateTime: return Bytes(8, value.u);
            case PrimitiveType::Single: {
                if (!Bytes(4, bits)) return false;
                uint32_t b32 = static_cast<uint32_t>(bits);
                float f;
                // Copies the bit pattern instead of converting the number. Widening the float to
                // double afterwards loses nothing.
                std::memcpy(&f, &b32, sizeof f);
                value.d = f;
                return true;
            }
            case PrimitiveType::Double:
                if (!Bytes(8, bits)) return false;
                std::memcpy(&value.d, &bits, sizeof value.d);
                return true;
            // A Char takes one or more bytes, as its UTF-8 form needs, so its size is known only
            // after decoding.
            case PrimitiveType::Char: {
                uint32_t cp = 0;
                const size_t n = Utf8SequenceLength(m_data.substr(m_pos), &cp);
                if (n == 0) return Fail(m_pos, "a character that is not valid UTF-8");
                m_pos += n;
                value.u = cp;
                return true;
            }
            case PrimitiveType::Decimal: {
                std::string text;
                if (!String(text)) return false;
                // The text becomes an extra String object with no file id, so no reference in the
                // file can reach it. Adding it can move the objects vector, so no reference to an
                // object may be held across a call to Raw.
                value.object = m_graph.AddString(std::move(text));
                return true;
            }
            default: return Fail(m_pos, "invalid primitive type");
        }
    }

    // --- records ------------------------------------------------------------------------------
    static bool IsObjectRecord(uint8_t type) {
        switch (static_cast<RecordType>(type)) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryObjectString:
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: return true;
            default: return false;
        }
    }

    bool ReadHeader() {
        uint8_t type;
        if (!Byte(type, "the file is empty")) return false;
        if (type != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
            return Fail(0, fmt::format("not a serialized object graph: the first byte is 0x{:02x}, not the header record", type));
        }
        int32_t headerId, major, minor;
        // The header id is read to move past it and is not used further.
        if (!Int32(m_rootId) || !Int32(headerId) || !Int32(major) || !Int32(minor)) return false;
        if (major != 1 || minor != 0) return Fail(1, fmt::format("format version {}.{}, only 1.0 exists", major, minor));
        return true;
    }

    bool ReadLibrary() {
        const size_t at = m_pos;
        int32_t id;
        std::string name;
        if (!Int32(id) || !String(name)) return false;
        // The index is the position the library is about to take, so AddLibrary must follow with
        // no other library added in between.
        if (!m_libraryIndex.emplace(id, static_cast<uint32_t>(m_graph.libraries.size())).second) {
            return Fail(at, fmt::format("library id {} is defined twice", id));
        }
        m_graph.AddLibrary(std::move(name));
        return true;
    }

    // Translates a file's library id to an index in the graph. The library record must already
    // have been read, unlike objects, which may be referred to before they appear.
    bool Library(uint32_t& out) {
        const size_t at = m_pos;
        int32_t id;
        if (!Int32(id)) return false;
        auto it = m_libraryIndex.find(id);
        if (it == m_libraryIndex.end()) return Fail(at, fmt::format("library id {} is used before it is defined", id));
        out = it->second;
        return true;
    }

    // Reserves the graph slot of a new object and records its id.
    bool NewObject(size_t at, int32_t id, Object::Kind kind, uint32_t& index) {
        if (id == 0) return Fail(at, "object id 0");
        // The slot is taken before the contents are read, so an object comes before those nested
        // in it. Zero is refused as an id; negative ids are accepted.
        index = static_cast<uint32_t>(m_graph.objects.size());
        if (!m_objectIndex.emplace(id, index).second) return Fail(at, fmt::format("object id {} is defined twice", id));
        Object object;
        object.kind = kind;
        object.fileId = id;
        m_graph.objects.push_back(std::move(object));
        return true;
    }

    // Reads one object record whose type byte the caller has already consumed, and returns its
    // index in the graph. Nested values come back here one level deeper, so the depth limit bounds
    // the recursion.
    bool ReadObjectRecord(uint8_t type, uint32_t depth, uint32_t& index) {
        const size_t at = m_pos - 1;
        if (depth > m_limits.maxDepth) return Fail(at, fmt::format("records nested deeper than {}", m_limits.maxDepth));
        switch (static_cast<RecordType>(type)) {
            case RecordType::ClassWithId: {
                int32_t id, metadataId;
                if (!Int32(id) || !Int32(metadataId)) return false;
                // This record has no member names or types of its own. It names an earlier object
                // whose class record defined them, and both objects then share one layout.
                auto it = m_metadata.find(metadataId);
                if (it == m_metadata.end()) {
                    return Fail(at, fmt::format("object {} takes its class from object {}, which has no class record before it", id, metadataId));
                }
                return ReadClassValues(at, id, it->second, depth, index);
            }
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: return ReadClassRecord(at, static_cast<RecordType>(type), depth, index);
            case RecordType::BinaryObjectString: {
                int32_t id;
                std::string text;
                if (!Int32(id) || !String(text)) return false;
                if (!NewObject(at, id, Object::Kind::String, index)) return false;
                m_graph.objects[index].text = std::move(text);
                return true;
            }
            case RecordType::BinaryArray: return ReadBinaryArray(at, depth, index);
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: return ReadSingleArray(at, static_cast<RecordType>(type), depth, index);
            default: return BadRecord(at, type, "where an object is expected");
        }
    }

    bool ReadClassRecord(size_t at, RecordType type, uint32_t depth, uint32_t& index) {
        int32_t id;
        ClassLayout layout;
        uint32_t memberCount;
        if (!Int32(id) || !String(layout.name)) return false;
        if (!Count(memberCount, m_limits.maxMembers, "member count")) return false;
        // A member name takes at least one byte for its length, so a count above the bytes left
        // cannot be true. Checking here avoids a huge resize: 100000 members with 50 bytes left
        // are refused at once.
        if (memberCount > Left()) return Fail(at, fmt::format("class {} declares {} members, more than the file can hold", layout.name, memberCount));
        layout.memberNames.resize(memberCount);
        for (std::string& name : layout.memberNames) {
            if (!String(name)) return false;
        }
        const bool typed = type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
        // Untyped is the default and stays for records without types; ReadClassValues then reads
        // those members as full records.
        layout.memberTypes.resize(memberCount, TypeRef::Of(BinaryType::Untyped));
        if (typed) {
            if (memberCount > Left()) return Fail(m_pos, "the file ends inside the member types");
            // The type codes of all members come first, and their extra details follow in a second
            // pass. An Int32 member and a string member are stored as 00 01 08: two codes, then
            // the primitive type of the first.
            for (TypeRef& t : layout.memberTypes) {
                uint8_t code;
                if (!Byte(code)) return false;
                if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray)) return Fail(m_pos - 1, fmt::format("unknown member type {}", code));
                t.binaryType = static_cast<BinaryType>(code);
            }
            for (TypeRef& t : layout.memberTypes) {
                if (!AdditionalInfo(t)) return false;
            }
        }
        // Classes of the runtime's core library carry no library id, so nothing may be read for
        // them here.
        const bool user = type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes;
        if (user && !Library(layout.library)) return false;
        const uint32_t layoutIndex = m_graph.AddLayout(std::move(layout));
        // Registered before the values are read, because a member may hold another instance of the
        // same class. In a linked list, the second node names the first as its class source while
        // the first is still being read.
        if (!m_metadata.emplace(id, layoutIndex).second) return Fail(at, fmt::format("object id {} is defined twice", id));
        return ReadClassValues(at, id, layoutIndex, depth, index);
    }

    // Reads what follows a type code: a primitive type, a class name, or a class name and library
    // id in that order. The other codes have no details and consume nothing.
    bool AdditionalInfo(TypeRef& t) {
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: return PrimitiveCode(t.primitive);
            case BinaryType::SystemClass: return String(t.className);
            case BinaryType::Class: return String(t.className) && Library(t.library);
            default: return true;
        }
    }

    // Reads one value per member of the layout, for class records and for instances that reuse an
    // earlier class.
    bool ReadClassValues(size_t at, int32_t id, uint32_t layoutIndex, uint32_t depth, uint32_t& index) {
        if (!NewObject(at, id, Object::Kind::Class, index)) return false;
        m_graph.objects[index].layout = layoutIndex;
        // The layout vector may grow while nested records are read: copy what is needed first.
        const size_t count = m_graph.layouts[layoutIndex].memberTypes.size();
        // Every member value takes at least one byte; refuse before reserving room for them.
        if (count > Left()) {
            return Fail(at, fmt::format("object {} has {} members, but only {} bytes are left", id, count, Left()));
        }
        // The values are collected in a local vector, since nested objects are added meanwhile and
        // may move the object they belong to.
        std::vector<Value> values(count);
        for (size_t i = 0; i < count; ++i) {
            // This reference is looked up anew for each member and used before the nested read,
            // which may add layouts and move them.
            const TypeRef& type = m_graph.layouts[layoutIndex].memberTypes[i];
            if (type.binaryType == BinaryType::Primitive) {
                if (!Raw(type.primitive, values[i])) return false;
                continue;
            }
            // A single null fills one member, so the count is required by the call but not used
            // here.
            uint32_t nulls = 0;
            if (!ReadValueRecord(depth, values[i], nullptr, nulls)) return false;
            // The pair stores indices rather than a pointer to the value, which would not survive
            // the move below.
            if (values[i].kind == Value::Kind::Object && values[i].primitive == PrimitiveType::Null) m_pending.push_back({index, i});
        }
        m_graph.objects[index].values = std::move(values);
        return true;
    }

    // One record in a member or element position. A reference to an object not read yet is left
    // with its file id in `i` and primitive Null, to be resolved at the end. `nullRun` is set for
    // null runs, which only arrays (`inArray` non-null, holding the elements left) accept.
    bool ReadValueRecord(uint32_t depth, Value& value, const uint32_t* inArray, uint32_t& nullRun) {
        for (;;) {
            const size_t at = m_pos;
            uint8_t type;
            if (!Byte(type)) return false;
            switch (static_cast<RecordType>(type)) {
                case RecordType::BinaryLibrary:
                    if (!ReadLibrary()) return false;
                    // A library record may stand before the value that needs it. It is no value
                    // itself, so the loop goes on to the next record.
                    continue;
                case RecordType::ObjectNull:
                    value = Value::Null();
                    nullRun = 1;
                    return true;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (inArray == nullptr) return BadRecord(at, type, "outside an array");
                    uint64_t count = 0;
                    if (type == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)) {
                        if (!Bytes(1, count)) return false;
                    } else {
                        int32_t n;
                        if (!Int32(n)) return false;
                        if (n < 0) return Fail(at, fmt::format("a run of {} nulls", n));
                        count = static_cast<uint64_t>(n);
                    }
                    // Without this check a long run would carry the slot past the end of the
                    // array.
                    if (count > *inArray) {
                        return Fail(at, fmt::format("a run of {} nulls overruns the array, which has {} elements left", count, *inArray));
                    }
                    value = Value::Null();
                    nullRun = static_cast<uint32_t>(count);
                    return true;
                }
                case RecordType::MemberReference: {
                    int32_t id;
                    if (!Int32(id)) return false;
                    value = Value();
                    value.kind = Value::Kind::Object;
                    // Null on an object value marks it as unresolved. The id is kept even if the
                    // object is already known, so forward and backward references take the same
                    // path through Resolve.
                    value.primitive = PrimitiveType::Null;
                    value.i = id;
                    return true;
                }
                // A primitive in a position not declared as one, such as an object member holding
                // a number, brings its own type code.
                case RecordType::MemberPrimitiveTyped: {
                    PrimitiveType p;
                    return PrimitiveCode(p) && Raw(p, value);
                }
                default: {
                    if (!IsObjectRecord(type)) return BadRecord(at, type, inArray ? "in an array" : "as a member value");
                    uint32_t index;
                    // This is the one place where the depth grows; it counts objects stored inside
                    // others, not references between them.
                    if (!ReadObjectRecord(type, depth + 1, index)) return false;
                    value = Value::Ref(index);
                    return true;
                }
            }
        }
    }

    bool ArrayLength(size_t at, uint64_t length) {
        if (length > m_limits.maxArrayLength) {
            return Fail(at, fmt::format("an array of {} elements is over the limit of {}", length, m_limits.maxArrayLength));
        }
        return true;
    }

    // Reads the three short array forms, which have one dimension and no lower bound. The record
    // type gives the element type, except for primitives, where a code follows the length.
    bool ReadSingleArray(size_t at, RecordType type, uint32_t depth, uint32_t& index) {
        int32_t id, length;
        if (!Int32(id) || !Int32(length)) return false;
        if (length < 0) return Fail(at, fmt::format("negative array length {}", length));
        if (!ArrayLength(at, static_cast<uint64_t>(length))) return false;
        TypeRef element = TypeRef::Of(type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object);
        if (type == RecordType::ArraySinglePrimitive) {
            element.binaryType = BinaryType::Primitive;
            if (!PrimitiveCode(element.primitive)) return false;
        }
        if (!NewObject(at, id, Object::Kind::Array, index)) return false;
        // This reference may be used only until ReadElements, which can add objects and move the
        // array.
        Object& array = m_graph.objects[index];
        array.shape = ArrayShape::Single;
        array.lengths.push_back(length);
        array.length = static_cast<uint32_t>(length);
        array.elementType = std::move(element);
        return ReadElements(at, index, depth);
    }

    bool ReadBinaryArray(size_t at, uint32_t depth, uint32_t& index) {
        int32_t id;
        uint8_t shapeCode;
        uint32_t rank;
        if (!Int32(id) || !Byte(shapeCode)) return false;
        if (shapeCode > static_cast<uint8_t>(ArrayShape::RectangularOffset)) return Fail(m_pos - 1, fmt::format("unknown array shape {}", shapeCode));
        const auto shape = static_cast<ArrayShape>(shapeCode);
        if (!Count(rank, m_limits.maxRank, "array rank")) return false;
        const bool rectangular = shape == ArrayShape::Rectangular || shape == ArrayShape::RectangularOffset;
        // Only rectangular arrays may have several dimensions; the other shapes must have exactly
        // one.
        if (rank == 0 || (!rectangular && rank != 1)) return Fail(at, fmt::format("an array of rank {} with shape {}", rank, shapeCode));
        std::vector<int32_t> lengths(rank), bounds;
        uint64_t total = 1;
        for (int32_t& n : lengths) {
            const size_t lengthAt = m_pos;
            if (!Int32(n)) return false;
            if (n < 0) return Fail(lengthAt, fmt::format("negative array length {}", n));
            // The product is checked after every dimension, so it is refused as soon as it passes
            // the limit and is not multiplied further. Lengths 3 and 4 give 12 elements; a length
            // of 0 makes the array empty.
            total *= static_cast<uint64_t>(n);
            if (!ArrayLength(lengthAt, total)) return false;
        }
        // Lower bounds are present in the file for the offset shapes alone. For the others the
        // list stays empty and nothing is read.
        if (shape == ArrayShape::SingleOffset || shape == ArrayShape::JaggedOffset || shape == ArrayShape::RectangularOffset) {
            bounds.resize(rank);
            for (int32_t& b : bounds) {
                if (!Int32(b)) return false;
            }
        }
        TypeRef element;
        uint8_t code;
        if (!Byte(code)) return false;
        if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray)) return Fail(m_pos - 1, fmt::format("unknown element type {}", code));
        element.binaryType = static_cast<BinaryType>(code);
        if (!AdditionalInfo(element)) return false;
        if (!NewObject(at, id, Object::Kind::Array, index)) return false;
        Object& array = m_graph.objects[index];
        array.shape = shape;
        array.lengths = std::move(lengths);
        array.lowerBounds = std::move(bounds);
        array.length = static_cast<uint32_t>(total);
        array.elementType = std::move(element);
        return ReadElements(at, index, depth);
    }

    // Reads the elements after the array's slot and type are set. Primitive elements follow one
    // another without headers; others are records, where one record can stand for many nulls.
    bool ReadElements(size_t at, uint32_t index, uint32_t depth) {
        const uint32_t length = m_graph.objects[index].length;
        // Copied, not referenced, because reading elements can add objects and move this array.
        const TypeRef type = m_graph.objects[index].elementType;
        std::vector<Value> values;
        if (type.binaryType == BinaryType::Primitive) {
            // Multiplied in 64 bits so that a large length cannot wrap: 1000 Int32 elements need
            // 4000 bytes. The check comes before the resize.
            const uint64_t need = static_cast<uint64_t>(length) * MinimumSize(type.primitive);
            if (need > Left()) {
                return Fail(at, fmt::format("an array of {} elements needs at least {} bytes, but only {} are left", length, need, Left()));
            }
            values.resize(length);
            for (uint32_t slot = 0; slot < length; ++slot) {
                if (!Raw(type.primitive, values[slot])) return false;
                values[slot].slot = slot;
            }
        } else {
            // Slot counts positions in the array, while values holds the non-null elements. With
            // length 5, an object, a run of 3 nulls and a string give two values, at slots 0 and
            // 4.
            uint32_t slot = 0;
            while (slot < length) {
                Value value;
                uint32_t left = length - slot;
                uint32_t nulls = 0;
                if (!ReadValueRecord(depth, value, &left, nulls)) return false;
                if (value.kind == Value::Kind::Null) {
                    // A run of zero nulls leaves the slot where it is, but its bytes are consumed,
                    // so the loop still ends when the data does.
                    slot += nulls;
                    continue;
                }
                value.slot = slot++;
                if (value.kind == Value::Kind::Object && value.primitive == PrimitiveType::Null) {
                    // The position is the index in values, not the slot, and it must be taken
                    // before the push below.
                    m_pending.push_back({index, values.size()});
                }
                values.push_back(value);
            }
        }
        m_graph.objects[index].values = std::move(values);
        return true;
    }

    // --- after the last record ----------------------------------------------------------------
    bool Resolve() {
        for (const auto& [object, position] : m_pending) {
            Value& value = m_graph.objects[object].values[position];
            const auto id = static_cast<int32_t>(value.i);
            auto it = m_objectIndex.find(id);
            if (it == m_objectIndex.end()) return Fail(m_data.size(), fmt::format("a reference to object {}, which the file never defines", id));
            // Ref builds a fresh value with slot 0, so the array position has to be carried over.
            // Otherwise elements after the first would lose their place.
            const uint32_t slot = value.slot;
            value = Value::Ref(it->second);
            value.slot = slot;
        }
        auto root = m_objectIndex.find(m_rootId);
        // A file with a header and an end record but no objects fails here, so a successful read
        // has a valid root.
        if (root == m_objectIndex.end()) return Fail(1, fmt::format("the root object {} is not in the file", m_rootId));
        m_graph.root = root->second;
        return true;
    }

    // Depth-first walk with an explicit stack, so a long chain cannot exhaust the call stack.
    bool CheckAcyclic() {
        // OPEN means the object is on the current path and DONE that everything below it has been
        // walked. Meeting an OPEN object closes a loop; meeting a DONE one is ordinary sharing, as
        // when two members refer to the same string.
        enum : uint8_t { UNSEEN, OPEN, DONE };
        std::vector<uint8_t> state(m_graph.objects.size(), UNSEEN);
        std::vector<std::pair<uint32_t, uint32_t>> stack;
        // Starting from every object, not just the root, also finds loops that the root does not
        // lead to.
        for (uint32_t start = 0; start < m_graph.objects.size(); ++start) {
            if (state[start] != UNSEEN) continue;
            stack.push_back({start, 0});
            state[start] = OPEN;
            while (!stack.empty()) {
                // These refer into the stack and become invalid at the push below, so next is
                // advanced before it and neither is used after it.
                auto& [node, next] = stack.back();
                const std::vector<Value>& values = m_graph.objects[node].values;
                if (next == values.size()) {
                    state[node] = DONE;
                    stack.pop_back();
                    continue;
                }
                const Value& v = values[next++];
                // Nulls and primitives lead nowhere. A Decimal is a primitive too, and its text
                // object has no references to follow.
                if (v.kind != Value::Kind::Object) continue;
                if (state[v.object] == OPEN) {
                    return Fail(m_data.size(), fmt::format("object {} refers back to itself (a reference cycle)", m_graph.objects[v.object].fileId));
                }
                if (state[v.object] == UNSEEN) {
                    state[v.object] = OPEN;
                    // The parent stays on the stack with its next position, so its remaining
                    // values are visited once this child is done.
                    stack.push_back({v.object, 0});
                }
            }
        }
        return true;
    }

    std::string_view m_data;
    size_t m_pos = 0;
    Graph& m_graph;
    const ReadLimits& m_limits;
    int32_t m_rootId = 0;
    std::unordered_map<int32_t, uint32_t> m_objectIndex;
    std::unordered_map<int32_t, uint32_t> m_libraryIndex;
    std::unordered_map<int32_t, uint32_t> m_metadata;  // object id of a class record -> its layout
    std::vector<std::pair<uint32_t, size_t>> m_pending;
    std::string m_error;
};

}  // namespace

// The graph's earlier contents are dropped in either case. On failure it is left empty rather than
// half filled and error is set; on success error is not touched.
bool ReadGraph(std::string_view bytes, Graph& graph, std::string& error, const ReadLimits& limits) {
    Reader reader(bytes, graph, limits);
    if (reader.Run()) return true;
    error = reader.Error();
    graph.Clear();
    return false;
}

}  // namespace Platform::Nrbf

#pragma once
// An object graph as the .NET runtime's binary object serializer stores it (the MS-NRBF record
// format): class instances with named, typed members, arrays and strings, linked by reference.
// NrbfReader builds one from a file; NrbfWriter lays one out record for record in the order the
// runtime's own writer uses. Objects are addressed by their index in Graph::objects; the ids of
// the file are an encoding detail the reader resolves and the writer reassigns.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Nrbf {

// The values are the format's own codes.
enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
    // A member of a class record written without member types: its value is a full record.
    Untyped = 0xff,
};

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class ArrayShape : uint8_t { Single = 0, Jagged = 1, Rectangular = 2, SingleOffset = 3, JaggedOffset = 4, RectangularOffset = 5 };

inline constexpr uint32_t NO_LIBRARY = 0xffffffffu;

// The declared type of a member or of array elements.
struct TypeRef {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    uint32_t library = NO_LIBRARY;                  // Class: index into Graph::libraries

    static TypeRef Primitive(PrimitiveType p) {
        TypeRef t;
        t.binaryType = BinaryType::Primitive;
        t.primitive = p;
        return t;
    }
    static TypeRef Of(BinaryType b) {
        TypeRef t;
        t.binaryType = b;
        return t;
    }
    static TypeRef SystemClass(std::string name) {
        TypeRef t;
        t.binaryType = BinaryType::SystemClass;
        t.className = std::move(name);
        return t;
    }
    static TypeRef Class(std::string name, uint32_t library) {
        TypeRef t;
        t.binaryType = BinaryType::Class;
        t.className = std::move(name);
        t.library = library;
        return t;
    }
};

// A class's name, library and members, shared by every instance of it.
struct ClassLayout {
    std::string name;
    uint32_t library = NO_LIBRARY;  // NO_LIBRARY: a class of the runtime's core library
    std::vector<std::string> memberNames;
    std::vector<TypeRef> memberTypes;  // same length; BinaryType::Untyped when written without types

    // Index of the member, or -1.
    int Find(std::string_view memberName) const;
};

// One member or array element.
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    // Arrays keep only their non-null elements; this is the element's position.
    uint32_t slot = 0;
    union {
        int64_t i;      // signed integers, TimeSpan and DateTime ticks (raw 64 bits), Boolean
        uint64_t u;     // unsigned integers, Char (code point)
        double d;       // Single and Double
        uint32_t object;  // Object: index into Graph::objects; Decimal: index of its text (a String object)
    };

    Value() : i(0) {}
    static Value Null() { return Value(); }
    static Value Int32(int32_t v) {
        Value x;
        x.kind = Kind::Primitive;
        x.primitive = PrimitiveType::Int32;
        x.i = v;
        return x;
    }
    static Value Boolean(bool v) {
        Value x;
        x.kind = Kind::Primitive;
        x.primitive = PrimitiveType::Boolean;
        x.i = v ? 1 : 0;
        return x;
    }
    static Value Ref(uint32_t objectIndex) {
        Value x;
        x.kind = Kind::Object;
        x.object = objectIndex;
        return x;
    }
    bool IsNull() const { return kind == Kind::Null; }
    bool IsInt32() const { return kind == Kind::Primitive && primitive == PrimitiveType::Int32; }
    bool IsBoolean() const { return kind == Kind::Primitive && primitive == PrimitiveType::Boolean; }
    bool IsObject() const { return kind == Kind::Object; }
};

struct Object {
    enum class Kind : uint8_t { Class, Array, String };
    Kind kind = Kind::Class;
    int32_t fileId = 0;  // the id the reader found (0 for objects built in memory)

    // Class: the layout and one value per member.
    uint32_t layout = 0;
    // Class: members in layout order. Array: the non-null elements in slot order.
    std::vector<Value> values;

    // Array.
    ArrayShape shape = ArrayShape::Single;
    TypeRef elementType;
    std::vector<int32_t> lengths;      // one per dimension
    std::vector<int32_t> lowerBounds;  // one per dimension, offset shapes only
    uint32_t length = 0;               // number of elements (product of lengths)

    // String.
    std::string text;
};

struct Graph {
    std::vector<std::string> libraries;  // display names ("Tavrin, Version=0.0.0.0, ...")
    std::vector<ClassLayout> layouts;
    std::vector<Object> objects;
    uint32_t root = 0;

    uint32_t AddLibrary(std::string name);
    uint32_t AddLayout(ClassLayout layout);
    uint32_t AddString(std::string_view text);
    uint32_t AddClass(uint32_t layout, const std::vector<Value>& values);
    uint32_t AddClass(uint32_t layout, std::initializer_list<Value> values);
    // A one-dimensional array of `length` elements of `elementType`; `values` holds the non-null
    // ones with their slots set, in increasing slot order.
    uint32_t AddArray(const TypeRef& elementType, uint32_t length, const std::vector<Value>& values);

    const ClassLayout& LayoutOf(const Object& object) const { return layouts[object.layout]; }
    void Clear();
    // Forgets the objects but keeps the libraries and layouts. The objects' storage is kept too,
    // and the n-th object added next takes the n-th one's: a graph of the same shape built again
    // allocates nothing (a game saving its profile every few seconds).
    void ClearObjects();

private:
    Object& NewObject(Object::Kind kind);
    uint32_t AddClass(uint32_t layout, const Value* values, size_t count);

    // Cleared objects, the first of them last.
    std::vector<Object> m_spare;
};

}  // namespace Platform::Nrbf

/*
 * Checks the graph reader and writer against each other, against hand-built records and against
 * files stored as fixtures. Two builders make graphs with shared objects, null runs and many value
 * types; the tests write them, read them back and compare either the bytes or the graphs. Graphs
 * are compared by walking from the roots, because an object's index may differ between the two.
 * The hand-built files cover record forms and orders that the reader must accept although the
 * writer need not produce them.
 */
#include <gtest/gtest.h>

#include "platform/runtime/NrbfReader.h"
#include "platform/runtime/NrbfWriter.h"
#include "platform/services/AtomicFile.h"
#include "tests/nrbf/NrbfBytes.h"

using namespace Platform::Nrbf;
using NrbfTest::Bytes;

namespace {

// A failed read is reported without stopping the test, since a function that returns a value
// cannot use ASSERT; the caller then goes on with whatever bytes came back.
std::string Fixture(const char* name) {
    const Platform::FileRead file = Platform::ReadWholeFile(std::string(TAVRIN_SOURCE_DIR) + "/tests/nrbf/data/" + name, 1 << 20);
    EXPECT_TRUE(file.Ok()) << file.reason;
    return file.bytes;
}

Value Prim(PrimitiveType p, int64_t i) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.primitive = p;
    v.i = i;
    return v;
}

Value Real(PrimitiveType p, double d) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.primitive = p;
    v.d = d;
    return v;
}

// Gives a value its position in an array. Arrays are built from their filled slots alone, and the
// slots that no value names are null.
Value At(Value v, uint32_t slot) {
    v.slot = slot;
    return v;
}

// Names and types are parallel lists: entry i of each describes member i, and so does value i of
// each object added with the layout.
uint32_t AddClassLayout(Graph& g, const char* name, uint32_t lib, std::vector<std::string> members, std::vector<TypeRef> types) {
    ClassLayout layout;
    layout.name = name;
    layout.library = lib;
    layout.memberNames = std::move(members);
    layout.memberTypes = std::move(types);
    return g.AddLayout(std::move(layout));
}

// A graph with a value of every primitive type, strings of several scripts and lengths, arrays
// of every kind with null runs of every encoding, and objects shared by several members.
void AddRichGraph(Graph& g) {
    const uint32_t lib = g.AddLibrary("Sample, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
    const uint32_t leafLayout = AddClassLayout(g, "Sample.Leaf", lib, {"n"}, {TypeRef::Primitive(PrimitiveType::Int32)});

    ClassLayout all;
    all.name = "Sample.All";
    all.library = lib;
    const PrimitiveType prims[] = {PrimitiveType::Boolean, PrimitiveType::Byte,   PrimitiveType::SByte,  PrimitiveType::Int16,
                                   PrimitiveType::UInt16,  PrimitiveType::Int32,  PrimitiveType::UInt32, PrimitiveType::Int64,
                                   PrimitiveType::UInt64,  PrimitiveType::TimeSpan, PrimitiveType::DateTime};
    std::vector<Value> values;
    int n = 0;
    for (PrimitiveType p : prims) {
        all.memberNames.push_back("p" + std::to_string(n + 1));
        all.memberTypes.push_back(TypeRef::Primitive(p));
        ++n;
        // n has already been raised here, so member p2, the Byte, gets 202, p5, the UInt16, gets
        // 205, and p3, the SByte, gets -3. The small unsigned types need a positive value that
        // fits: 202 is within a Byte. UInt64 is not among them and gets -9, which sets the top bit
        // of its 64-bit pattern.
        const bool unsignedSmall = p == PrimitiveType::Byte || p == PrimitiveType::UInt16 || p == PrimitiveType::UInt32;
        values.push_back(Prim(p, p == PrimitiveType::Boolean ? 1 : (unsignedSmall ? 200 + n : -n)));
    }
    all.memberNames.push_back("single");
    all.memberTypes.push_back(TypeRef::Primitive(PrimitiveType::Single));
    // 1.5 has an exact Single form, so the exact comparison after reading holds. The Double below
    // is far outside Single's range and would not survive being stored as one.
    values.push_back(Real(PrimitiveType::Single, 1.5));
    all.memberNames.push_back("double");
    all.memberTypes.push_back(TypeRef::Primitive(PrimitiveType::Double));
    values.push_back(Real(PrimitiveType::Double, -2.25e300));
    all.memberNames.push_back("char");
    all.memberTypes.push_back(TypeRef::Primitive(PrimitiveType::Char));
    Value ch = Prim(PrimitiveType::Char, 0);
    ch.u = 0xac00;
    values.push_back(ch);
    all.memberNames.push_back("decimal");
    all.memberTypes.push_back(TypeRef::Primitive(PrimitiveType::Decimal));
    Value dec = Prim(PrimitiveType::Decimal, 0);
    // A decimal is a primitive value whose digits live in a string object, so it uses the object
    // field although its kind is not Object. These digits are the largest value a .NET decimal
    // holds.
    dec.object = g.AddString("79228162514264337593543950335");
    values.push_back(dec);

    const uint32_t shared = g.AddClass(leafLayout, {Value::Int32(7)});
    const uint32_t other = g.AddClass(leafLayout, {Value::Int32(8)});
    // The text is 20007 bytes long: 20000 plus a three-byte and a four-byte character. Its length
    // prefix holds seven bits in each byte, and two bytes reach just 16383, so this one needs
    // three.
    const uint32_t longText = g.AddString(std::string(20000, 'x') + "\xec\x98\xa4\xf0\x9f\x90\xbe");
    // Slots 0, 2 and 300 of 600 leave null runs of 1, 297 and 299. The first leaf appears twice,
    // so a reader that copied objects instead of sharing them would be noticed.
    std::vector<Value> leaves = {At(Value::Ref(shared), 0), At(Value::Ref(other), 2), At(Value::Ref(shared), 300)};
    const uint32_t leafArray = g.AddArray(TypeRef::Class("Sample.Leaf", lib), 600, leaves);
    std::vector<Value> texts = {At(Value::Ref(longText), 1), At(Value::Ref(g.AddString("")), 3)};
    const uint32_t stringArray = g.AddArray(TypeRef::Of(BinaryType::String), 5, texts);
    std::vector<Value> ints;
    for (uint32_t i = 0; i < 4; ++i) ints.push_back(At(Value::Int32(static_cast<int32_t>(i * 1000)), i));
    const uint32_t intArray = g.AddArray(TypeRef::Primitive(PrimitiveType::Int32), 4, ints);
    // An Object array says nothing about the type of its elements, so the boolean has to carry its
    // own type in the file.
    std::vector<Value> boxed = {At(Value::Boolean(true), 0), At(Value::Ref(shared), 1)};
    const uint32_t objectArray = g.AddArray(TypeRef::Of(BinaryType::Object), 2, boxed);

    const char* refs[] = {"leaves", "texts", "ints", "objects", "again", "text", "none", "leaf"};
    // The 0 at index 6 is a placeholder: the loop stores a null for that member. Index 4 names the
    // leaf array a second time, and index 7 reaches the shared leaf directly, through the one
    // member here with a class type.
    const uint32_t targets[] = {leafArray, stringArray, intArray, objectArray, leafArray, longText, 0, shared};
    for (int i = 0; i < 8; ++i) {
        all.memberNames.push_back(refs[i]);
        all.memberTypes.push_back(i == 7 ? TypeRef::Class("Sample.Leaf", lib) : TypeRef::Of(BinaryType::Object));
        values.push_back(i == 6 ? Value::Null() : Value::Ref(targets[i]));
    }
    // The root comes last because its values need the indexes of the objects before it. It has 23
    // members: 11 from the loop, 4 added singly and 8 references.
    g.root = g.AddClass(g.AddLayout(all), values);
}

Graph RichGraph() {
    Graph g;
    AddRichGraph(g);
    return g;
}

// Other classes, with objects of other kinds and sizes where RichGraph has its first six: a
// class where a string was, a string where a class was, a short array where a long one was.
void AddOtherGraph(Graph& g) {
    const uint32_t lib = g.AddLibrary("Other, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");
    const uint32_t leafLayout = AddClassLayout(g, "Other.Leaf", lib, {"s"}, {TypeRef::Of(BinaryType::Object)});
    const uint32_t rootLayout =
        AddClassLayout(g, "Other.Root", lib, {"leaf", "text", "ints", "pair"}, std::vector<TypeRef>(4, TypeRef::Of(BinaryType::Object)));

    // The order of these additions matters. This leaf falls where RichGraph has the decimal's
    // digits, the text where it has the first leaf, and the array of 3 where it has the array of
    // 600. Adding them in another order would change which leftovers a reused graph could show.
    const uint32_t emptyLeaf = g.AddClass(leafLayout, {Value::Null()});
    const uint32_t text = g.AddString("short");
    const uint32_t ints = g.AddArray(TypeRef::Primitive(PrimitiveType::Int32), 2, {At(Value::Int32(5), 0), At(Value::Int32(6), 1)});
    const uint32_t fullLeaf = g.AddClass(leafLayout, {Value::Ref(text)});
    const uint32_t pair = g.AddArray(TypeRef::Of(BinaryType::Object), 3, {At(Value::Ref(fullLeaf), 0), At(Value::Ref(text), 2)});
    g.root = g.AddClass(rootLayout, {Value::Ref(emptyLeaf), Value::Ref(text), Value::Ref(ints), Value::Ref(pair)});
}

// Compares two graphs by what they mean: the same values reached the same way, with sharing
// kept (two paths to one object in `a` lead to one object in `b`).
void ExpectSameGraph(const Graph& a, const Graph& b) {
    // Maps each object of a to its partner in b, with -1 for one not yet reached.
    std::vector<int64_t> map(a.objects.size(), -1);
    std::vector<std::pair<uint32_t, uint32_t>> work = {{a.root, b.root}};
    while (!work.empty()) {
        auto [x, y] = work.back();
        work.pop_back();
        if (map[x] >= 0) {
            EXPECT_EQ(map[x], y) << "sharing lost at object " << x;
            continue;
        }
        // Recorded before the members are followed, so a cycle leads back to the check above and
        // the walk ends.
        map[x] = y;
        const Object& ox = a.objects[x];
        const Object& oy = b.objects[y];
        // The checks that stop the function guard what comes after: the kind decides how the
        // object is read, and equal counts keep the index into b's values in range. They leave
        // this helper only; the calling test goes on.
        ASSERT_EQ(ox.kind, oy.kind);
        EXPECT_EQ(ox.text, oy.text);
        EXPECT_EQ(ox.length, oy.length);
        if (ox.kind == Object::Kind::Class) {
            EXPECT_EQ(a.LayoutOf(ox).name, b.LayoutOf(oy).name);
            EXPECT_EQ(a.LayoutOf(ox).memberNames, b.LayoutOf(oy).memberNames);
        }
        ASSERT_EQ(ox.values.size(), oy.values.size());
        for (size_t i = 0; i < ox.values.size(); ++i) {
            const Value& vx = ox.values[i];
            const Value& vy = oy.values[i];
            ASSERT_EQ(vx.kind, vy.kind) << "value " << i;
            EXPECT_EQ(vx.slot, vy.slot);
            if (vx.kind == Value::Kind::Object) {
                work.push_back({vx.object, vy.object});
            } else if (vx.kind == Value::Kind::Primitive) {
                EXPECT_EQ(vx.primitive, vy.primitive);
                // The digits' object may have another index in the other graph, so the texts are
                // compared and not the indexes.
                if (vx.primitive == PrimitiveType::Decimal) {
                    EXPECT_EQ(a.objects[vx.object].text, b.objects[vy.object].text);
                } else if (vx.primitive == PrimitiveType::Single || vx.primitive == PrimitiveType::Double) {
                    EXPECT_EQ(vx.d, vy.d);
                } else {
                    EXPECT_EQ(vx.i, vy.i) << "member " << i;
                }
            }
        }
    }
}

TEST(NrbfGraph, RichGraphSurvivesWriteAndReadWithSharingKept) {
    const Graph g = RichGraph();
    std::string bytes, error;
    ASSERT_TRUE(WriteGraph(g, bytes, &error)) << error;
    Graph back;
    ASSERT_TRUE(ReadGraph(bytes, back, error)) << error;
    ExpectSameGraph(g, back);
    // Written again, the graph read back gives the very same bytes.
    std::string again;
    ASSERT_TRUE(WriteGraph(back, again, &error)) << error;
    EXPECT_EQ(again, bytes);
}

// A saving game builds its graph again in the same storage and writes it with the same writer:
// nothing of the graph before may show in the next one's bytes.
TEST(NrbfGraph, AGraphAndAWriterUsedAgainWriteWhatFreshOnesWrite) {
    std::string richBytes, otherBytes;
    ASSERT_TRUE(WriteGraph(RichGraph(), richBytes));
    Graph other;
    AddOtherGraph(other);
    ASSERT_TRUE(WriteGraph(other, otherBytes));

    Graph g;
    GraphWriter writer;
    // One graph and one writer serve all four writes, in the order rich, other, rich, other. The
    // second round adds the step from the small graph back to the large one, which the first round
    // does not have.
    for (int round = 0; round < 2; ++round) {
        g.Clear();
        AddRichGraph(g);
        std::string bytes, error;
        ASSERT_TRUE(writer.Write(g, bytes, &error)) << error;
        EXPECT_EQ(bytes, richBytes) << "round " << round;
        g.Clear();
        AddOtherGraph(g);
        // Emptied here so that the comparison does not depend on whether Write appends to the
        // string or replaces it.
        bytes.clear();
        ASSERT_TRUE(writer.Write(g, bytes, &error)) << error;
        EXPECT_EQ(bytes, otherBytes) << "round " << round;
    }
}

TEST(NrbfGraph, NullRunsUseTheShortestRecord) {
    Graph g;
    const uint32_t s = g.AddString("s");
    // The length is 306. Slot 0 is a single null, slots 2 and 3 a run of 2, and slots 5 to 304 a
    // run of 300, which is too long for a one-byte count and takes the record with a four-byte
    // one. The string is written in full at slot 1, and slots 4 and 305 refer back to it.
    g.root = g.AddArray(TypeRef::Of(BinaryType::Object), 1 + 1 + 2 + 1 + 300 + 1,
                        {At(Value::Ref(s), 1), At(Value::Ref(s), 4), At(Value::Ref(s), 305)});
    std::string bytes;
    ASSERT_TRUE(WriteGraph(g, bytes));
    // Header, ArraySingleObject, then: null, the string, run of 2, a reference, run of 300, a
    // reference, end.
    const std::string expected = Bytes()
                                     .Header()
                                     .Record(RecordType::ArraySingleObject).I32(1).I32(306)
                                     .Null()
                                     .String(2, "s")
                                     .Record(RecordType::ObjectNullMultiple256).U8(2)
                                     .Ref(2)
                                     .Record(RecordType::ObjectNullMultiple).I32(300)
                                     .Ref(2)
                                     .End();
    EXPECT_EQ(bytes, expected);
}

// Equal bytes mean that the graph keeps everything the file's layout depends on, including the
// order of objects and libraries, and not just the values.
TEST(NrbfGraph, RuntimeFilesAreRewrittenByteForByte) {
    for (const char* name : {"runtime_rich.dat", "runtime_fresh.dat"}) {
        const std::string bytes = Fixture(name);
        Graph g;
        std::string error, again;
        ASSERT_TRUE(ReadGraph(bytes, g, error)) << name << ": " << error;
        ASSERT_TRUE(WriteGraph(g, again, &error)) << error;
        EXPECT_EQ(again, bytes) << name;
    }
}

TEST(NrbfGraph, ReadsForwardReferencesInlineObjectsLibrariesInMemberPositionAndUntypedClasses) {
    // Root with untyped members: a reference to a string defined later, an inline class record
    // preceded by its library, a boxed primitive, a null, and a reference to that inline object.
    const std::string bytes = Bytes()
                                  .Header(1)
                                  .Record(RecordType::SystemClassWithMembers).I32(1).Str("Root").I32(5)
                                  .Str("later").Str("inline").Str("boxed").Str("none").Str("again")
                                  .Ref(9)
                                  .Library(3, "Other")
                                  .Record(RecordType::ClassWithMembersAndTypes).I32(-4).Str("Other.Leaf").I32(1).Str("v")
                                  .U8(0).U8(static_cast<uint8_t>(PrimitiveType::Int16)).I32(3).U8(0xfe).U8(0xff)
                                  .Record(RecordType::MemberPrimitiveTyped).U8(static_cast<uint8_t>(PrimitiveType::Int64)).I32(5).I32(0)
                                  .Null()
                                  .Ref(-4)
                                  .String(9, "defined after use")
                                  .End();
    Graph g;
    std::string error;
    ASSERT_TRUE(ReadGraph(bytes, g, error)) << error;
    const Object& root = g.objects[g.root];
    ASSERT_EQ(root.values.size(), 5u);
    ASSERT_TRUE(root.values[0].IsObject());
    // The reference to id 9 comes before the record that defines it, so it can be resolved only
    // once that record has been read.
    EXPECT_EQ(g.objects[root.values[0].object].text, "defined after use");
    ASSERT_TRUE(root.values[1].IsObject());
    const Object& leaf = g.objects[root.values[1].object];
    EXPECT_EQ(g.LayoutOf(leaf).name, "Other.Leaf");
    // The file calls this library 3; the layout holds an index into the graph's own list instead.
    EXPECT_EQ(g.libraries[g.LayoutOf(leaf).library], "Other");
    // The bytes fe ff are the Int16 0xfffe with its low byte first, and the sign must be kept when
    // it is widened.
    EXPECT_EQ(leaf.values[0].i, -2);
    EXPECT_EQ(root.values[2].primitive, PrimitiveType::Int64);
    // The two 32-bit writes, 5 and then 0, are the low and high halves of one Int64.
    EXPECT_EQ(root.values[2].i, 5);
    EXPECT_TRUE(root.values[3].IsNull());
    // Both members lead to one object, and its negative id is as good as a positive one.
    EXPECT_EQ(root.values[4].object, root.values[1].object);
}

// The second Pair has a record with its own id, 2, and the id of an earlier object, 1, whose class
// layout it takes over. The array has two dimensions, of lengths 2 and 3, with lower bounds -1 and
// 5.
TEST(NrbfGraph, ReadsClassWithIdAndMultiDimensionalArrays) {
    const std::string bytes = Bytes()
                                  .Header(1)
                                  .ObjectClass(1, "Pair", {"a", "b"})
                                  .Ref(2).Ref(3)
                                  .Record(RecordType::ClassWithId).I32(2).I32(1).Null().Null()
                                  .Record(RecordType::BinaryArray).I32(3).U8(static_cast<uint8_t>(ArrayShape::RectangularOffset))
                                  .I32(2).I32(2).I32(3).I32(-1).I32(5)
                                  .U8(static_cast<uint8_t>(BinaryType::Primitive)).U8(static_cast<uint8_t>(PrimitiveType::Byte))
                                  .Raw("abcdef")
                                  .End();
    Graph g;
    std::string error;
    ASSERT_TRUE(ReadGraph(bytes, g, error)) << error;
    const Object& root = g.objects[g.root];
    const Object& second = g.objects[root.values[0].object];
    EXPECT_EQ(g.LayoutOf(second).name, "Pair");
    const Object& grid = g.objects[root.values[1].object];
    // Lengths multiply, 2 times 3, and the elements lie in one flat list, so index 5 is the last
    // byte, f.
    EXPECT_EQ(grid.length, 6u);
    EXPECT_EQ(grid.lowerBounds, (std::vector<int32_t>{-1, 5}));
    EXPECT_EQ(grid.values[5].u, static_cast<uint64_t>('f'));
}

TEST(NrbfGraph, IgnoresBytesAfterTheEndRecordAsTheRuntimeDoes) {
    std::string bytes = Bytes().Header(1).String(1, "root").End();
    // These bytes are no valid record, so the read succeeds only if the reader stops at the end
    // record.
    bytes += "trailing";
    Graph g;
    std::string error;
    ASSERT_TRUE(ReadGraph(bytes, g, error)) << error;
    EXPECT_EQ(g.objects[g.root].text, "root");
}

}  // namespace

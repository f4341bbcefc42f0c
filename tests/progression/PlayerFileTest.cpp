/*
 * Checks that a player profile survives the trip between Player objects and the runtime's binary
 * object-graph format, in both directions. A profile goes through Player::Save and Load, or
 * through PlayerSerializer alone, and is then compared as JSON, as raw bytes and by the identity
 * of its current assets, because equal JSON does not show whether two references share one object.
 * Reference files fix the expected bytes, OtherLayoutWriter lays the same graph out in other
 * record orders, and further tests edit the graph before it is written to reach unusual stored
 * states.
 */
#include <filesystem>

#include "game/progression/PlayerJson.h"
#include "game/progression/PlayerSerializer.h"
#include "platform/runtime/NrbfReader.h"
#include "platform/runtime/NrbfWriter.h"
#include "tests/nrbf/NrbfBytes.h"
#include "tests/progression/ProfileFixture.h"

using namespace Platform::Nrbf;
using Tavrin::MissionType;
using Tavrin::Player;
using Tavrin::PlayerJson;
using Tavrin::PlayerSerializer;

namespace {

// The read is capped at 1 << 20 = 1048576 bytes, so a reference file has to stay within that size
// to be compared whole.
std::string DataFile(const char* name) {
    return Platform::ReadWholeFile(std::string(TAVRIN_SOURCE_DIR) + "/tests/nrbf/data/" + name, 1 << 20).bytes;
}

// Lays a profile graph out in orders and encodings the runtime's writer does not use but its
// reader accepts: every object at the top level before the root, in reverse, with nulls one by
// one; or every object inline where it is first referred to, with null runs as 32-bit counts.
class OtherLayoutWriter {
public:
    enum class Order { ReverseTopLevel, Inline };

    OtherLayoutWriter(const Graph& graph, Order order, std::string library)
        : m_graph(graph), m_order(order), m_library(std::move(library)), m_written(graph.objects.size()),
          m_metadata(graph.layouts.size(), 0) {}

    // The header names the root's id before the root itself is written, so the root may come last.
    // With Inline, the single Emit of the root pulls in whatever it reaches through Member.
    std::string Run() {
        m_out.Header(Id(m_graph.root)).Library(77, m_library);
        if (m_order == Order::ReverseTopLevel) {
            // The index is tested before it is decremented, so the unsigned counter still visits 0
            // and then stops. An object written here may refer to a lower index that comes later
            // in the file, which makes the reader resolve forward references.
            for (size_t i = m_graph.objects.size(); i-- > 0;) {
                if (i != m_graph.root) Emit(static_cast<uint32_t>(i));
            }
        }
        Emit(m_graph.root);
        return m_out.End();
    }

private:
    // Object ids start at 100, which keeps them clear of the library id 77 and of 0, the value
    // that means no id yet in m_metadata.
    static int32_t Id(uint32_t index) { return static_cast<int32_t>(index) + 100; }

    // A generic list's class name includes the library of its element type, so it is rebuilt with
    // this writer's library name. Other class names pass through unchanged.
    std::string ClassName(const std::string& name) const {
        return name.rfind("System.Collections.Generic.List`1", 0) == 0 ? PlayerSerializer::ListClassName(m_library) : name;
    }

    // Writes the extra data a member or element type needs after its type byte: the primitive's
    // code, a system class name, or a class name with its library id. String and object types have
    // none, so nothing is written for them.
    void AdditionalInfo(const TypeRef& t) {
        if (t.binaryType == BinaryType::Primitive) m_out.U8(static_cast<uint8_t>(t.primitive));
        if (t.binaryType == BinaryType::SystemClass) m_out.Str(ClassName(t.className));
        if (t.binaryType == BinaryType::Class) m_out.Str(t.className).I32(77);
    }

    void Emit(uint32_t index) {
        // Marked before the contents are written, so that an object reached again from inside
        // itself becomes a reference in Member instead of recursing without end.
        m_written[index] = true;
        const Object& o = m_graph.objects[index];
        if (o.kind == Object::Kind::String) {
            m_out.String(Id(index), o.text);
            return;
        }
        if (o.kind == Object::Kind::Array) {
            // After the id come the array kind (0 for a plain single array), the number of
            // dimensions and the one length.
            m_out.Record(RecordType::BinaryArray).I32(Id(index)).U8(0).I32(1).I32(static_cast<int32_t>(o.length));
            m_out.U8(static_cast<uint8_t>(o.elementType.binaryType));
            AdditionalInfo(o.elementType);
            // The graph stores only the filled slots, and next is the first slot not yet written.
            // With length 8 and slots 0 to 4 filled, the loop writes no nulls and leaves next at
            // 5, so the final call writes 3. The values must be in ascending slot order, because
            // the differences are unsigned.
            uint32_t next = 0;
            for (const Value& v : o.values) {
                Nulls(v.slot - next);
                Member(v);
                next = v.slot + 1;
            }
            Nulls(o.length - next);
            return;
        }
        const ClassLayout& layout = m_graph.LayoutOf(o);
        // A class is described in full only with its first object. Later objects of the same
        // layout name that first object's id and go straight to their values.
        if (m_metadata[o.layout] != 0) {
            m_out.Record(RecordType::ClassWithId).I32(Id(index)).I32(m_metadata[o.layout]);
        } else {
            // Set before the members are written, so that an inline member of the same class
            // already finds the description.
            m_metadata[o.layout] = Id(index);
            const bool system = layout.library == NO_LIBRARY;
            m_out.Record(system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
            m_out.I32(Id(index)).Str(ClassName(layout.name)).I32(static_cast<int32_t>(layout.memberNames.size()));
            for (const std::string& name : layout.memberNames) m_out.Str(name);
            // The format wants the type bytes of all members together and the additional data
            // after them, so the two loops cannot be merged.
            for (const TypeRef& t : layout.memberTypes) m_out.U8(static_cast<uint8_t>(t.binaryType));
            for (const TypeRef& t : layout.memberTypes) AdditionalInfo(t);
            if (!system) m_out.I32(77);
        }
        for (size_t i = 0; i < o.values.size(); ++i) {
            const Value& v = o.values[i];
            if (layout.memberTypes[i].binaryType == BinaryType::Primitive) {
                // A Boolean takes one byte and any other primitive is written as 32 bits. A
                // profile member of another width would need its own branch here, or the values
                // after it would be read from the wrong position.
                if (v.primitive == PrimitiveType::Boolean) m_out.U8(v.i != 0);
                else m_out.I32(static_cast<int32_t>(v.i));
            } else {
                Member(v);
            }
        }
    }

    // Chooses how a member or array element appears: a null record, the object itself on first use
    // with Inline, or a reference by id. Strings take the same path as other objects, so a shared
    // text is written once and referred to afterwards.
    void Member(const Value& v) {
        if (v.IsNull()) {
            m_out.Null();
        } else if (m_order == Order::Inline && !m_written[v.object]) {
            Emit(v.object);
        } else {
            m_out.Ref(Id(v.object));
        }
    }

    // Three nulls become one record with the count 3, or three single records. A count of zero
    // must write nothing, since an empty run would be a record that stands for no slot.
    void Nulls(uint32_t count) {
        if (count == 0) return;
        if (m_order == Order::Inline) {
            m_out.Record(RecordType::ObjectNullMultiple).I32(static_cast<int32_t>(count));
        } else {
            for (uint32_t i = 0; i < count; ++i) m_out.Null();
        }
    }

    // Held by reference, so the graph has to outlive the writer.
    const Graph& m_graph;
    Order m_order;
    std::string m_library;
    NrbfTest::Bytes m_out;
    std::vector<bool> m_written;
    // Indexed by layout, while m_written is indexed by object. Holds the id of the first object
    // written with that layout, or 0 while there is none.
    std::vector<int32_t> m_metadata;
};

class PlayerFile : public ProfileTest::Fixture {};

TEST_F(PlayerFile, RichProfileComesBackWhole) {
    Player* rich = CreateRich();
    ASSERT_TRUE(rich->Save());
    // The JSON and the bytes are taken before the reset, so the comparisons below do not need the
    // first profile any more.
    const auto expected = PlayerJson::ToJson(*rich);
    const std::string bytes = ReadFile();
    Player::ResetInstance();

    Player* loaded = Player::Load(Path());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Player::Instance(), loaded);
    EXPECT_EQ(PlayerJson::ToJson(*loaded), expected);
    // The current assets are the list entries themselves, not equal copies.
    EXPECT_EQ(loaded->CurPetAsset(), loaded->PetList()[1].get());
    EXPECT_EQ(loaded->CurSkinAsset(), loaded->SkinList()[2].get());
    // Capacity and version are part of the stored list, as in the runtime's own list class. Losing
    // either would also change the bytes of the second save.
    EXPECT_EQ(loaded->SkinList().Capacity(), 8);
    EXPECT_EQ(loaded->SkinList().Version(), 5);
    // Saving what was loaded writes the same bytes.
    ASSERT_TRUE(loaded->Save());
    EXPECT_EQ(ReadFile(), bytes);
}

TEST_F(PlayerFile, FileRecordsFollowTheRuntimeLayout) {
    // The path is stored in the profile and so ends up in the bytes. It has to be the one in the
    // reference file.
    Player* fresh = Player::Create("/tmp/player.dat");
    std::string bytes;
    ASSERT_TRUE(PlayerSerializer::Write(*fresh, bytes));
    // The runtime's own file of the same first-start profile, byte for byte.
    EXPECT_EQ(bytes, DataFile("runtime_fresh.dat"));
}

TEST_F(PlayerFile, RuntimeWrittenProfileLoadsWithItsSharedEntries) {
    WriteFile(DataFile("runtime_rich.dat"));
    Player* p = Player::Load(Path());
    ASSERT_NE(p, nullptr);
    // Close to the top of the 32-bit range, which ends at 2147483647, while the next two values
    // check that negative numbers keep their sign.
    EXPECT_EQ(p->GamePoints(), 2147483000);
    EXPECT_EQ(p->NormalMissionPoint(), -5);
    EXPECT_EQ(p->CumulativeMission(), -1);
    EXPECT_TRUE(p->IsRated());
    EXPECT_EQ(*p->MissionStart(MissionType::Normal), "6/15/2009 1:45:30 PM");
    ASSERT_EQ(p->SkinList().Count(), 5u);
    EXPECT_EQ(p->SkinList()[4]->m_score, 99);
    // More than one byte can hold: a length cut to eight bits would come out as 300 - 256 = 44.
    EXPECT_EQ(p->PetList().Capacity(), 300);
    EXPECT_EQ(p->CurPetAsset(), p->PetList()[1].get());
    EXPECT_EQ(p->CurSkinAsset(), p->SkinList()[2].get());
    EXPECT_EQ(p->FilePathName(), Path());  // the path actually used replaces the stored one
}

// Every profile the runtime wrote into the test data (the interop test checks they are its
// bytes): read as stored and written again, each comes back byte for byte, texts the file held
// once and referred to again included.
TEST(PlayerReferenceFiles, ComeBackByteForByteAfterReadAndWrite) {
    // Counted so that an empty directory fails at the end instead of passing with no file
    // compared.
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TAVRIN_SOURCE_DIR) + "/tests/nrbf/data")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("runtime_", 0) != 0) continue;
        ++count;
        const std::string bytes = DataFile(name.c_str());
        std::string error, again;
        // Read is used rather than Player::Load, because Load replaces the stored path with the
        // one it was given and the bytes would then differ.
        std::unique_ptr<Player> p = PlayerSerializer::Read(bytes, error);
        ASSERT_TRUE(p) << name << ": " << error;
        ASSERT_TRUE(PlayerSerializer::Write(*p, again)) << name;
        EXPECT_EQ(again, bytes) << name;
    }
    // A reference file added to or taken from the directory changes this number and the one in the
    // next test.
    EXPECT_EQ(count, 16u);
}

// The game keeps one serializer for all its saves: written one after another, in either order,
// each profile comes out as a fresh serializer writes it, whatever the one before held (more
// or fewer entries, texts shared or not, lists missing).
TEST(PlayerReferenceFiles, OneSerializerWritesEachInTurnAsAFreshOneDoes) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TAVRIN_SOURCE_DIR) + "/tests/nrbf/data")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("runtime_", 0) == 0) files.push_back(DataFile(name.c_str()));
    }
    ASSERT_EQ(files.size(), 16u);
    std::vector<std::unique_ptr<Player>> profiles;
    for (const std::string& bytes : files) {
        std::string error;
        profiles.push_back(PlayerSerializer::Read(bytes, error));
        ASSERT_TRUE(profiles.back()) << error;
    }
    // Declared outside both loops on purpose: anything it keeps from one profile is still there
    // when the next is written.
    PlayerSerializer serializer;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t n = 0; n < files.size(); ++n) {
            // With 16 files the second pass runs from 15 down to 0, so each neighbouring pair is
            // written in both orders and file 15 is written twice in a row.
            const size_t i = pass == 0 ? n : files.size() - 1 - n;
            const std::string* bytes = serializer.Serialize(*profiles[i]);
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(*bytes, files[i]) << "file " << i << ", pass " << pass;
        }
    }
}

// Counts the text objects in a file, not the references to them: a text that two members share
// counts once. A failed read is reported with EXPECT because ASSERT cannot be used in a function
// that returns a value.
size_t StringObjects(const std::string& bytes) {
    Graph g;
    std::string error;
    EXPECT_TRUE(ReadGraph(bytes, g, error)) << error;
    size_t n = 0;
    for (const Object& o : g.objects) n += o.kind == Object::Kind::String;
    return n;
}

// A text the game sets is a new object, as the runtime's would be, even when it equals the text
// it was shared with: the file then holds both.
TEST_F(PlayerFile, ASharedStartTextSetAgainIsWrittenOnItsOwn) {
    // In this file both tracks refer to one start text, and loading and saving must keep it as one
    // object.
    WriteFile(DataFile("runtime_shared_start.dat"));
    Player* p = Player::Load(Path());
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->Save());
    EXPECT_EQ(StringObjects(ReadFile()), 2u);  // the shared start, the path

    // Both tracks claimed within one second: equal texts, two objects.
    p->ClaimMissionReward(MissionType::Normal, Tavrin::Mission{2});
    // Each claim saves the profile, so no Save call is needed before the file is read. The three
    // texts are then the two new starts and the path; sharing the equal starts would give 2.
    p->ClaimMissionReward(MissionType::Cumulative, Tavrin::Mission{3});
    ASSERT_EQ(p->MissionStart(MissionType::Normal), p->MissionStart(MissionType::Cumulative));
    EXPECT_EQ(StringObjects(ReadFile()), 3u);
}

// One way of laying out the same profile. The name becomes part of the test name, so it may hold
// only letters, digits and underscores.
struct LayoutCase {
    const char* name;
    OtherLayoutWriter::Order order;
    const char* library;
};

class OtherLayouts : public PlayerFile, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(OtherLayouts, ReadAsTheSameProfile) {
    Player* rich = CreateRich();
    const auto expected = PlayerJson::ToJson(*rich);
    Graph graph;
    PlayerSerializer::ToGraph(*rich, graph);
    // The library name goes into the file's library record and into the list class names, so the
    // reader must accept both with whatever name is used.
    const std::string bytes = OtherLayoutWriter(graph, GetParam().order, GetParam().library).Run();
    std::string error;
    std::unique_ptr<Player> back = PlayerSerializer::Read(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(PlayerJson::ToJson(*back), expected);
    // Equal JSON would not reveal a copied pet, so the identity is checked too. This holds whether
    // the asset is first met in the list or at the current-asset member.
    EXPECT_EQ(back->CurPetAsset(), back->PetList()[1].get());
}

// The second case uses the bare library name X, which shows that reading does not depend on the
// full name in the first.
INSTANTIATE_TEST_SUITE_P(
    Orders, OtherLayouts,
    ::testing::Values(LayoutCase{"reverse_top_level", OtherLayoutWriter::Order::ReverseTopLevel,
                                 "Game.Code, Version=3.1.0.0, Culture=neutral, PublicKeyToken=null"},
                      LayoutCase{"inline", OtherLayoutWriter::Order::Inline, "X"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerFile, LargeCapacityAndLongTextsInAnyScriptSurvive) {
    Player* rich = CreateRich();
    Graph graph;
    PlayerSerializer::ToGraph(*rich, graph);
    Object& root = graph.objects[graph.root];
    const ClassLayout& layout = graph.LayoutOf(root);
    // A pet list grown to a capacity of 5000 with two entries, and a 100 kB path mixing scripts.
    Object& petList = graph.objects[root.values[layout.Find("m_petAssets")].object];
    // In a stored list, value 0 is the item array and value 1 the number of entries. Only the
    // array grows here, so the count stays at 2 and the 4998 slots after them are null.
    Object& petItems = graph.objects[petList.values[0].object];
    petItems.length = 5000;
    // The total length and the list of lengths per dimension describe the same array, so they are
    // changed together.
    petItems.lengths = {5000};
    // Built from whole 19-byte pieces with characters of two, three and four bytes, so the text
    // never ends inside a character. The loop stops after 5264 pieces, at 100016 bytes.
    std::string path;
    while (path.size() < 100000) path += "\xec\x8a\xa4\xed\x83\x9d/\xd1\x82\xd0\xb0\xd0\xb2/\xf0\x9f\x90\xbe/";
    root.values[layout.Find("m_filePathName")] = Value::Ref(graph.AddString(path));
    std::string bytes, error;
    ASSERT_TRUE(WriteGraph(graph, bytes, &error)) << error;
    // One record for each of the 4998 nulls would take at least 4998 bytes and break this bound.
    ASSERT_LT(bytes.size(), path.size() + 2000);  // the null run takes a few bytes

    std::unique_ptr<Player> back = PlayerSerializer::Read(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->PetList().Capacity(), 5000);
    EXPECT_EQ(back->PetList().Count(), 2u);
    EXPECT_EQ(back->FilePathName(), path);
    std::string again;
    ASSERT_TRUE(PlayerSerializer::Write(*back, again));
    EXPECT_EQ(again, bytes);
}

TEST_F(PlayerFile, VerifyDataRepairsMissingListsAndFindsCurrentEntriesById) {
    Player* rich = CreateRich();
    Graph graph;
    PlayerSerializer::ToGraph(*rich, graph);
    Object& root = graph.objects[graph.root];
    const ClassLayout& layout = graph.LayoutOf(root);
    root.values[layout.Find("m_version")] = Value::Int32(0);
    root.values[layout.Find("m_skinAssets")] = Value::Null();
    root.values[layout.Find("m_petAssets")] = Value::Null();
    // The ids of the current pet and skin stay usable while both lists are gone. They are all the
    // repair has to go by, so each rebuilt list is expected to hold just that one id, with a score
    // of 0.
    root.values[layout.Find("m_pet")] = Value::Int32(2);
    root.values[layout.Find("m_skin")] = Value::Int32(0);
    std::string bytes;
    ASSERT_TRUE(WriteGraph(graph, bytes));
    WriteFile(bytes);

    Player* p = Player::Load(Path());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Version(), Player::VERSION);
    ASSERT_EQ(p->PetList().Count(), 1u);
    EXPECT_EQ(p->PetList()[0]->m_id, 2);
    EXPECT_EQ(p->PetList()[0]->m_score, 0);
    ASSERT_EQ(p->SkinList().Count(), 1u);
    EXPECT_EQ(p->SkinList()[0]->m_id, 0);
    // The file's current assets were other objects; after the repair they are the entries.
    EXPECT_EQ(p->CurPetAsset(), p->PetList()[0].get());
    EXPECT_EQ(p->CurSkinAsset(), p->SkinList()[0].get());
}

TEST_F(PlayerFile, NullEntriesInsideAListAreDroppedWithAWarning) {
    Player* rich = CreateRich();
    Graph graph;
    PlayerSerializer::ToGraph(*rich, graph);
    Object& root = graph.objects[graph.root];
    Object& skinList = graph.objects[root.values[graph.LayoutOf(root).Find("m_skinAssets")].object];
    Object& items = graph.objects[skinList.values[0].object];
    // The remaining values keep their slot numbers, so slots 0, 2, 3 and 4 are filled and slot 1
    // is a hole, while the stored size is still 5.
    items.values.erase(items.values.begin() + 1);  // entry 1 (skin 3) becomes null
    std::string bytes, error;
    ASSERT_TRUE(WriteGraph(graph, bytes));
    std::unique_ptr<Player> back = PlayerSerializer::Read(bytes, error);
    ASSERT_TRUE(back) << error;
    // The count is that of the entries kept, 5 - 1 = 4, not the size stored in the file.
    EXPECT_EQ(back->SkinList().Count(), 4u);
    EXPECT_FALSE(back->HasSkin(3));
    EXPECT_TRUE(Logged(Platform::Debug::Severity::Warning, "empty entries"));
}

TEST_F(PlayerFile, MissingFileIsNoProfileAndNoWarning) {
    // A missing file is the normal first start, so Load returns null without logging. LoadOrCreate
    // then writes a new profile and has no bad file to put aside.
    EXPECT_EQ(Player::Load(Path()), nullptr);
    EXPECT_EQ(Player::Instance(), nullptr);
    EXPECT_TRUE(m_log.empty());
    Player* p = Player::LoadOrCreate(Path());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::filesystem::exists(Path()));
    EXPECT_FALSE(std::filesystem::exists(Path("player.dat.bad")));
}

}  // namespace

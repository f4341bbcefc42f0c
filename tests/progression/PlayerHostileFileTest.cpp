/*
 * Feeds damaged, foreign and oversized files to the profile loader and checks that each is refused
 * with a telling error and that the game still gets a working profile. Inputs start from the bytes
 * of a rich profile: byte edits break the records themselves, while graph edits made before
 * writing give well-formed files whose contents do not fit a profile. Player::Load must return
 * null and log the error; Player::LoadOrCreate must then put the bad file aside under a free name,
 * unchanged, and save a fresh profile in its place.
 */
#include <filesystem>
#include <functional>

#include "game/progression/PlayerJson.h"
#include "game/progression/PlayerSerializer.h"
#include "platform/runtime/NrbfWriter.h"
#include "tests/nrbf/NrbfBytes.h"
#include "tests/progression/ProfileFixture.h"

using namespace Platform::Nrbf;
using Tavrin::Player;
using Tavrin::PlayerSerializer;

namespace {

// The bytes of a rich profile, optionally changed as a graph before they are written.
std::string RichBytes(Player& rich, const std::function<void(Graph&, Object& root, const ClassLayout&)>& change = {}) {
    Graph graph;
    PlayerSerializer::ToGraph(rich, graph);
    // The change runs between ToGraph and WriteGraph, so ids, counts and length prefixes in the
    // file agree with the changed graph. It must leave a graph that WriteGraph accepts.
    if (change) {
        Object& root = graph.objects[graph.root];
        change(graph, root, graph.layouts[root.layout]);
    }
    std::string bytes;
    EXPECT_TRUE(WriteGraph(graph, bytes));
    return bytes;
}

// Replaces each occurrence and searches on behind the inserted text, so a replacement that
// contains the searched text is not replaced again. The searched text must not be empty, or the
// loop would never end. Text that is not found leaves the bytes as they were, and the case then
// fails because the file loads.
std::string Replace(std::string bytes, const std::string& from, const std::string& to) {
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) bytes.replace(at, from.size(), to);
    return bytes;
}

// One bad file: make builds its bytes from a live rich profile, and error is a part of the message
// that Player::Load must give, not the whole of it.
struct BadProfile {
    const char* name;
    std::function<std::string(Player& rich)> make;
    const char* error;
};

// The renamed classes and members keep their length, so the length prefixes stay right and the
// name check is what refuses the file. The \x17 after the root's class name is the first byte of
// its member count, 23, and keeps the edit away from Tavrin.Player+Asset.
std::vector<BadProfile> Cases() {
    // Gives the list object, not its item array: value 0 of the result is the array and value 1
    // the size. The cases capture this lambda by copy, since they outlive this function.
    auto items = [](Graph& g, Object& root, const ClassLayout& l, const char* list) -> Object& {
        Object& listObject = g.objects[root.values[l.Find(list)].object];
        return listObject;
    };
    // Some numbers in the byte edits: the header record is 17 bytes long, so a cut there leaves it
    // whole with nothing after it. \x0d is 13, the length of Tavrin.Player. The prefix fe ff ff 7f
    // reads as 268435454, far more than the file holds, and in five ff bytes the last still
    // announces another byte. \x63 makes a reference to id 3 point to id 99, which no object has.
    return {
        {"truncated_after_header", [](Player& p) { return RichBytes(p).substr(0, 17); }, "ends before its end record"},
        {"truncated_in_library", [](Player& p) { return RichBytes(p).substr(0, 40); }, "at byte"},
        {"truncated_in_root", [](Player& p) { return RichBytes(p).substr(0, 480); }, "ends inside"},
        {"truncated_before_end", [](Player& p) { std::string b = RichBytes(p); return b.substr(0, b.size() - 1); },
         "ends before its end record"},
        {"another_format", [](Player&) { return std::string("{\"m_version\": 1}"); }, "not a serialized object graph"},
        {"huge_string_length", [](Player& p) { return Replace(RichBytes(p), std::string("\x0d" "Tavrin.Player", 14), "\xfe\xff\xff\x7fTavrin.Player"); },
         "bytes are left"},
        {"length_prefix_five_ff", [](Player& p) { return Replace(RichBytes(p), std::string("\x0d" "Tavrin.Player", 14), "\xff\xff\xff\xff\xffTavrin.Player"); },
         "malformed string length"},
        {"root_class_renamed", [](Player& p) { return Replace(RichBytes(p), "Tavrin.Player\x17", "Tavrin.Plazer\x17"); },
         "holds a Tavrin.Plazer, not a Tavrin.Player"},
        {"asset_class_renamed", [](Player& p) { return Replace(RichBytes(p), "Tavrin.Player+Asset", "Tavrin.Player+Assez"); },
         "another type than the profile's"},
        {"member_renamed", [](Player& p) { return Replace(RichBytes(p), "m_gamePoints", "m_gamePoinxs"); },
         "has member m_gamePoinxs where m_gamePoints belongs"},
        {"root_is_a_string", [](Player&) { return std::string(NrbfTest::Bytes().Header(1).String(1, "Tavrin.Player").End()); },
         "holds a string"},
        {"size_beyond_items",
         [items](Player& p) {
             // The item array has 8 slots, so 9 is the first size that reaches past its end.
             return RichBytes(p, [&](Graph& g, Object& root, const ClassLayout& l) { items(g, root, l, "m_skinAssets").values[1] = Value::Int32(9); });
         },
         "holds 9 entries in an array of 8"},
        {"negative_size",
         [items](Player& p) {
             // Read as unsigned, -1 would be 4294967295 entries, so the sign has to be checked
             // before the size is used.
             return RichBytes(p, [&](Graph& g, Object& root, const ClassLayout& l) { items(g, root, l, "m_petAssets").values[1] = Value::Int32(-1); });
         },
         "holds -1 entries"},
        {"list_of_strings",
         [items](Player& p) {
             return RichBytes(p, [&](Graph& g, Object& root, const ClassLayout& l) {
                 Object& array = g.objects[items(g, root, l, "m_petAssets").values[0].object];
                 // The declared element type and the values are changed together, which leaves a
                 // consistent file that only the profile's own type check can refuse.
                 array.elementType = TypeRef::Of(BinaryType::String);
                 for (Value& v : array.values) v = [&] { Value s = Value::Ref(g.AddString("x")); s.slot = v.slot; return s; }();
             });
         },
         "not a one-dimensional array of Tavrin.Player+Asset"},
        {"int_where_text_belongs",
         [](Player& p) {
             return RichBytes(p, [](Graph& g, Object& root, const ClassLayout& l) {
                 // Declared as an object, the member may legally hold a number, so the file stays
                 // well formed and the mismatch is found when the text is wanted.
                 g.layouts[root.layout].memberTypes[l.Find("m_filePathName")] = TypeRef::Of(BinaryType::Object);
                 root.values[l.Find("m_filePathName")] = Value::Int32(3);
             });
         },
         "m_filePathName is not a string"},
        {"extra_member",
         [](Player& p) {
             return RichBytes(p, [](Graph& g, Object& root, const ClassLayout&) {
                 // Names, types and values run in parallel, so all three grow by one, from 23 to
                 // 24.
                 g.layouts[root.layout].memberNames.push_back("m_extra");
                 g.layouts[root.layout].memberTypes.push_back(TypeRef::Primitive(PrimitiveType::Int32));
                 root.values.push_back(Value::Int32(1));
             });
         },
         "has 24 members, not 23"},
        {"dangling_reference", [](Player& p) { return Replace(RichBytes(p), std::string("\x09\x03\x00\x00\x00", 5), std::string("\x09\x63\x00\x00\x00", 5)); },
         "never defines"},
        {"duplicate_id", [](Player& p) { return Replace(RichBytes(p), std::string("\x06\x05\x00\x00\x00", 5), std::string("\x06\x01\x00\x00\x00", 5)); },
         "defined twice"},
        {"unknown_record_instead_of_end", [](Player& p) { std::string b = RichBytes(p); b.back() = '\x13'; return b; },
         "unknown record type 0x13"},
        {"cycle_through_the_list",
         [items](Player& p) {
             return RichBytes(p, [&](Graph& g, Object& root, const ClassLayout& l) {
                 Object& array = g.objects[items(g, root, l, "m_skinAssets").values[0].object];
                 // The element type is widened to object so that slot 0 may refer to the list that
                 // owns the array: list to array and back to the list.
                 array.elementType = TypeRef::Of(BinaryType::Object);
                 array.values[0] = Value::Ref(root.values[l.Find("m_skinAssets")].object);
             });
         },
         "reference cycle"},
    };
}

class HostileProfile : public ProfileTest::Fixture, public ::testing::WithParamInterface<BadProfile> {};

TEST_P(HostileProfile, GivesTheFormatErrorAndAFreshProfileWithTheBadFileKept) {
    Player* rich = CreateRich();
    const std::string bytes = GetParam().make(*rich);
    // Comes after make, which still needs the rich profile, and before Load, so that the old
    // profile is not the current one.
    Player::ResetInstance();
    WriteFile(bytes);

    std::string error;
    EXPECT_EQ(Player::Load(Path(), &error), nullptr);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << "got: " << error;
    // The log must hold the complete message that the caller received, not only the part compared
    // above.
    EXPECT_TRUE(Logged(Platform::Debug::Severity::Warning, error));

    // Load left the bad file where it was, so this call meets the same bytes again, and only now
    // are they moved aside.
    Player* fresh = Player::LoadOrCreate(Path());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Pet(), -1);
    EXPECT_EQ(fresh->SkinList().Count(), 1u);
    EXPECT_EQ(fresh->GamePoints(), 0);
    EXPECT_EQ(ReadFile("player.dat.bad"), bytes);
    // The fresh profile was written and reads back.
    Player::ResetInstance();
    ASSERT_NE(Player::Load(Path()), nullptr);
    EXPECT_EQ(Player::Instance()->HighestScore(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileProfile, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadProfile>& info) { return std::string(info.param.name); });

class BadFileKeeping : public ProfileTest::Fixture {};

TEST_F(BadFileKeeping, AnEarlierKeptFileIsNeverOverwritten) {
    WriteFile("first bad", "player.dat.bad");
    WriteFile("second bad", "player.dat.bad.1");
    // With player.dat.bad and player.dat.bad.1 taken, the next free name ends in 2, and the
    // warning has to give that name.
    WriteFile("third bad");
    ASSERT_NE(Player::LoadOrCreate(Path()), nullptr);
    EXPECT_EQ(ReadFile("player.dat.bad"), "first bad");
    EXPECT_EQ(ReadFile("player.dat.bad.1"), "second bad");
    EXPECT_EQ(ReadFile("player.dat.bad.2"), "third bad");
    EXPECT_TRUE(Logged(Platform::Debug::Severity::Warning, "player.dat.bad.2"));
}

TEST_F(BadFileKeeping, AFileTooLargeForAProfileIsRefusedUnread) {
    // One byte over the limit. The error must be the one about the size, which shows that the file
    // was turned down before its contents were looked at.
    WriteFile(std::string(PlayerSerializer::MAX_FILE_BYTES + 1, '\0'));
    std::string error;
    EXPECT_EQ(Player::Load(Path(), &error), nullptr);
    EXPECT_NE(error.find("more than the 1048576 bytes"), std::string::npos) << error;
}

}  // namespace

namespace {

TEST_F(BadFileKeeping, EveryTruncationOfOurFileIsRefusedAndStartsAFreshProfile) {
    Player* rich = CreateRich();
    const std::string bytes = RichBytes(*rich);
    Player::ResetInstance();
    // Runs from the empty file to the one that lacks only its last byte; the complete file is left
    // out because it is valid.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::string error;
        ASSERT_FALSE(PlayerSerializer::Read(std::string_view(bytes).substr(0, cut), error)) << "cut at " << cut;
        ASSERT_EQ(error.rfind("at byte ", 0), 0u) << error;
        // The in-memory read is checked for each cut, but the slower way through the disk only for
        // cuts 0, 61, 122 and so on.
        if (cut % 61 != 0) continue;
        // Through the file, as at start-up: a fresh profile, the cut file kept beside it.
        WriteFile(bytes.substr(0, cut));
        Player* fresh = Player::LoadOrCreate(Path());
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->GamePoints(), 0);
        EXPECT_EQ(ReadFile("player.dat.bad"), bytes.substr(0, cut));
        // Without this the next cut would be kept as player.dat.bad.1, and the comparison above
        // would read the older one.
        std::filesystem::remove(Path("player.dat.bad"));
        Player::ResetInstance();
    }
}

}  // namespace

// Saving the board's record and rebuilding the record towers from their files.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <thread>

#include "BoardFixture.h"
#include "game/stacking/RecordStack.h"
#include "platform/core/Application.h"
#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AtomicFile.h"

using namespace Tavrin;
using Platform::Vector3;
using StackTest::BoardTest;

namespace {

// Plays short rounds to make record files, or writes files by hand, then checks what the scene's
// two towers build from them. Each landed drop adds an entry to the board's StackDataList, Save
// writes that list to a .dat file, and Load reads a file of the same name and merges its blocks
// into one mesh. The merged vertex count is how the tests tell how many blocks a tower was built
// from. Load answers false when the demonstration tower stands in, so a test must put its file in
// place, or remove it, before calling Load.
class RecordTest : public BoardTest {
protected:
    RecordTest() : BoardTest(true) {}
    std::string PathOf(const std::string& name) { return Platform::Application::PersistentDataPath() + name + ".dat"; }
    // The stream is a temporary, so the file is closed by the end of the statement and a caller
    // may load it or set its time at once. Binary mode keeps the byte count equal to the text's
    // length.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    // What one block adds to a merged mesh: a tower of 20 blocks has 20 * 24 = 480 vertices.
    static constexpr size_t VERTICES_PER_BLOCK = 24;
};

struct SaveCase {
    int floors;
    bool written;
};

class RecordSave : public RecordTest, public ::testing::WithParamInterface<SaveCase> {};

// Five floors and six are the two sides of the limit: five must leave no file and make Save answer
// false, six must be written.
TEST_P(RecordSave, AtMostTheMinimumFloorsWritesNothing) {
    Start();
    for (int i = 0; i < GetParam().floors; ++i) DropAt(i % 2 ? 0.f : 0.2f);
    EXPECT_EQ(board->Save(RecordStack::RECENT_DATA), GetParam().written);
    // A file that is absent reads as not Ok, so one comparison covers both cases.
    const Platform::FileRead file = Platform::ReadWholeFile(PathOf("recent"), StackRecordData::MAX_FILE_BYTES);
    ASSERT_EQ(file.Ok(), GetParam().written);
    if (!file.Ok()) return;
    const std::string* text = &file.bytes;
    StackRecordData record;
    ASSERT_EQ(record.FromJson(*text), StackRecordData::ParseResult::Ok);
    // The start block is not recorded, so six drops give exactly six entries.
    EXPECT_EQ(record.m_stackData.size(), static_cast<size_t>(GetParam().floors));
    EXPECT_EQ(text->find_first_of(" \n\t"), std::string::npos) << "no whitespace between tokens";
}

INSTANTIATE_TEST_SUITE_P(Floors, RecordSave, ::testing::Values(SaveCase{5, false}, SaveCase{6, true}));

TEST_F(RecordTest, TheFileHoldsEachLandedBlockInTheExactShape) {
    Start();
    // The start block covers x from -1 to 1 and a block dropped at 0.5 covers -0.5 to 1.5. The
    // overlap, -0.5 to 1, is 1.5 wide and centred at 0.25, which are the x values expected in the
    // text below.
    DropAt(0.5f);
    for (int i = 0; i < 5; ++i) DropAt(0.f);
    ASSERT_TRUE(board->Save("highest"));
    const std::string text = Platform::ReadWholeFile(PathOf("highest"), StackRecordData::MAX_FILE_BYTES).bytes;
    const StackData& first = board->StackDataList()[0];
    // Stops before the first colour value, because the colour is compared after parsing instead.
    const std::string expectedStart = "{\"m_stackData\":[{\"m_position\":{\"x\":0.25,\"y\":0.5,\"z\":0},"
                                      "\"m_scale\":{\"x\":1.5,\"y\":0.5,\"z\":2},\"m_color\":{\"r\":";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(text.back(), '}');
    StackRecordData back;
    ASSERT_EQ(back.FromJson(text), StackRecordData::ParseResult::Ok);
    EXPECT_EQ(back.m_stackData[0].m_color, first.m_color);
    // Exact equality on the last of the six blocks: the written digits must give back the same
    // floats.
    EXPECT_EQ(back.m_stackData[5].m_position, board->StackDataList()[5].m_position);
}

TEST_F(RecordTest, AContinueRecordsItsBonusBlocksInPlaceOrder) {
    Start();
    DropAt(0.2f);
    DropAt(0.f);
    ASSERT_TRUE(WaitForSlidingBlock());
    // An offset of 4 is far beyond the width of the tower, so this block misses and the round has
    // to be continued.
    DropAt(4.f);
    board->ContinueGame();
    ASSERT_TRUE(WaitForSlidingBlock(400));
    DropAt(0.1f);
    const auto& list = board->StackDataList();
    // Two drops land before the miss and one after the continue, so the other seven entries are
    // the bonus blocks.
    ASSERT_EQ(list.size(), 10u);
    // Heights rise by 0.5 from 0.5 to 5.0, so a skipped, repeated or misplaced entry breaks the
    // sequence at its index.
    for (size_t i = 0; i < list.size(); ++i) EXPECT_FLOAT_EQ(list[i].m_position.y, 0.5f * static_cast<float>(i + 1)) << i;
    EXPECT_TRUE(board->Save("recent"));
}

struct DemoCase {
    bool highest;
    size_t blocks;
};

class DemoTowers : public RecordTest, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(DemoTowers, StandInWhenThereIsNoRecord) {
    RecordStack* stack = GetParam().highest ? scene.highest : scene.recent;
    const std::string name = GetParam().highest ? RecordStack::HIGHEST_DATA : RecordStack::RECENT_DATA;
    // Removing a file that does not exist is no error, so this works whether or not a record is
    // there.
    std::filesystem::remove(PathOf(name));
    // False means that no record was used, not that nothing was built: the tower is still there to
    // be counted.
    EXPECT_FALSE(stack->Load(name));
    EXPECT_EQ(stack->MergedVertexCount(), GetParam().blocks * VERTICES_PER_BLOCK);
    EXPECT_TRUE(stack->Blocks().empty()) << "the blocks went back to the pool once merged";
}

INSTANTIATE_TEST_SUITE_P(Stacks, DemoTowers, ::testing::Values(DemoCase{true, 38}, DemoCase{false, 20}));

TEST_F(RecordTest, TheDemonstrationTowerTapersByFourPercentPerBlock) {
    std::filesystem::remove(PathOf("recent"));
    scene.recent->Load("recent");
    // The merged mesh keeps the blocks' placement: block 2 (vertices 24..47) is 0.96 of the
    // start block's 2 x 2, 0.5 high, centred at height 1.0.
    const auto& v = scene.recent->m_blockAnchor->GetComponent<Platform::MeshFilter>()->SharedMesh()->Vertices();
    // The bounds start inside out, so the first vertex replaces both.
    Vector3 lo(1e9f), hi(-1e9f);
    for (size_t i = 24; i < 48; ++i) {
        lo = glm::min(lo, v[i]);
        hi = glm::max(hi, v[i]);
    }
    EXPECT_NEAR(hi.x - lo.x, 2.f * 0.96f, 1e-5f);
    EXPECT_NEAR(hi.z - lo.z, 2.f * 0.96f, 1e-5f);
    EXPECT_NEAR(hi.y - lo.y, 0.5f, 1e-5f);
    // With a height of 0.5 around 1.0, the block reaches from 0.75 to 1.25.
    EXPECT_NEAR((hi.y + lo.y) / 2.f, 1.f, 1e-5f);
}

TEST_F(RecordTest, AFileFromAnotherWriterIsReadTheSame) {
    // The first position gives only y, the members are in another order and some numbers use
    // exponents; both blocks must still count.
    Write("highest", R"(  { "m_stackData" : [
        { "m_scale" : { "z" : 1.5E0, "x" : 2e0, "y" : 0.5 }, "m_position" : { "y" : 5e-1 },
          "m_color" : { "a" : 1, "r" : 0.5, "g" : 0.25, "b" : 1 } },
        { "m_position" : { "x" : 0.1, "y" : 1.0, "z" : 0 }, "m_color" : { "r" : 1, "g" : 1, "b" : 1, "a" : 1 },
          "m_scale" : { "x" : 1.9, "y" : 0.5, "z" : 1.5 } } ] }
    )");
    EXPECT_TRUE(scene.highest->Load("highest"));
    EXPECT_EQ(scene.highest->MergedVertexCount(), 2 * VERTICES_PER_BLOCK);
    const auto* renderer = scene.highest->m_blockAnchor->GetComponent<Platform::MeshRenderer>();
    EXPECT_FALSE(renderer->CastShadows());
    EXPECT_FALSE(renderer->ReceiveShadows());
}

struct BrokenFile {
    const char* name;
    const char* text;
};

class BrokenRecord : public RecordTest, public ::testing::WithParamInterface<BrokenFile> {};

// A file that yields no record must give all 20 demonstration blocks, never a partial tower.
TEST_P(BrokenRecord, BuildsTheWholeDemonstrationTowerInstead) {
    StackTest::LogLines log;
    Write("recent", GetParam().text);
    EXPECT_FALSE(scene.recent->Load("recent"));
    EXPECT_EQ(scene.recent->MergedVertexCount(), 20 * VERTICES_PER_BLOCK);
    // The empty file is left out of the log check; the others must be reported exactly once.
    if (GetParam().text[0] != '\0') { EXPECT_EQ(log.Count("showing the demonstration tower"), 1); }
}

// The last argument turns each case's name into the test's name, so names must be unique and hold
// only characters GoogleTest accepts, without spaces.
INSTANTIATE_TEST_SUITE_P(Files, BrokenRecord,
                         ::testing::Values(BrokenFile{"Empty", ""}, BrokenFile{"NotJson", "{\"m_stackData\":[{"},
                                           BrokenFile{"NoStackData", "{\"blocks\":[]}"},
                                           BrokenFile{"NoBlocks", "{\"m_stackData\":[]}"},
                                           BrokenFile{"Binary", "\x89PNG\r\n\x1a\n"}),
                         [](const ::testing::TestParamInfo<BrokenFile>& info) { return info.param.name; });

TEST_F(RecordTest, ASecondBuildReplacesTheFirstMergedMesh) {
    std::filesystem::remove(PathOf("highest"));
    scene.highest->Load("highest");
    Start();
    // Seven drops are above the limit for saving. The count must then be 7 * 24 = 168, not that
    // added to the 38 blocks built first.
    for (int i = 0; i < 7; ++i) DropAt(0.f);
    ASSERT_TRUE(board->Save("highest"));
    EXPECT_TRUE(scene.highest->Load("highest"));
    EXPECT_EQ(scene.highest->MergedVertexCount(), 7 * VERTICES_PER_BLOCK);
}

}  // namespace

namespace {

// A record read ahead on another thread is the one the tower is built from, unless the file
// changed after it was read: then the file as it is now wins.
TEST_F(RecordTest, ARecordReadAheadIsUsedOnlyWhileItsFileIsUnchanged) {
    const std::string two = R"({"m_stackData":[
        {"m_position":{"x":0,"y":0.5,"z":0},"m_scale":{"x":2,"y":0.5,"z":2},"m_color":{"r":1,"g":1,"b":1,"a":1}},
        {"m_position":{"x":0,"y":1,"z":0},"m_scale":{"x":2,"y":0.5,"z":2},"m_color":{"r":1,"g":1,"b":1,"a":1}}]})";
    const std::string one = R"({"m_stackData":[
        {"m_position":{"x":0,"y":0.5,"z":0},"m_scale":{"x":2,"y":0.5,"z":2},"m_color":{"r":1,"g":1,"b":1,"a":1}}]})";
    Write("highest", two);
    // The path is worked out on this thread, when the lambda is created. Joining at once means the
    // read has finished before the file is changed below.
    std::thread reader([path = RecordStack::FilePath("highest")] { RecordStack::Prefetch(path); });
    reader.join();
    // Bytes of the same size and time that hold no record: only the record read ahead builds.
    const auto time = std::filesystem::last_write_time(PathOf("highest"));
    Write("highest", std::string(two.size(), '#'));
    // Writing gave the file a new time, so the old one is put back; otherwise the record read
    // ahead would count as outdated.
    std::filesystem::last_write_time(PathOf("highest"), time);
    EXPECT_TRUE(scene.highest->Load("highest"));
    EXPECT_EQ(scene.highest->MergedVertexCount(), 2 * VERTICES_PER_BLOCK);

    Write("recent", two);
    RecordStack::Prefetch(RecordStack::FilePath("recent"));
    Write("recent", one);
    // Moves the time on by two seconds, so the change shows even where file times are coarse.
    std::filesystem::last_write_time(PathOf("recent"), std::filesystem::last_write_time(PathOf("recent")) + std::chrono::seconds(2));
    EXPECT_TRUE(scene.recent->Load("recent"));
    EXPECT_EQ(scene.recent->MergedVertexCount(), 1 * VERTICES_PER_BLOCK) << "a file written after the read is read again";

    // A record read ahead serves one build: the next one reads the file.
    Write("recent", two);
    // The tower last held one block, so two can only come from reading the file again.
    EXPECT_TRUE(scene.recent->Load("recent"));
    EXPECT_EQ(scene.recent->MergedVertexCount(), 2 * VERTICES_PER_BLOCK);
}

}  // namespace

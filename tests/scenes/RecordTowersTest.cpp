// The lobby's record towers are built from the record files a frame or two after the lobby came
// in (one tower a frame), hidden without being rebuilt while the quality option is off, and
// rebuilt once it is on again.
#include <gtest/gtest.h>

#include "framework/core/Options.h"
#include "game/progression/Player.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/MainScene.h"
#include "game/stacking/RecordStack.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "tests/scenes/GameServicesFixture.h"

using namespace Tavrin;

namespace {

class RecordTowersTest : public TestSupport::GameServicesFixture {
protected:
    static std::string Record(int blocks) {
        std::string text = R"({"m_stackData":[)";
        for (int i = 0; i < blocks; ++i) {
            if (i) text += ",";
            text += R"({"m_position":{"x":0,"y":)" + std::to_string(0.5 * (i + 1)) +
                    R"(,"z":0},"m_scale":{"x":2,"y":0.5,"z":2},"m_color":{"r":1,"g":1,"b":1,"a":1}})";
        }
        return text + "]}";
    }
    static constexpr size_t VERTICES_PER_BLOCK = 24;
};

TEST_F(RecordTowersTest, TheLobbyBuildsOneTowerAFrameAndTheQualityOptionHidesThemUnbuilt) {
    data.Write("highest.dat", Record(3));
    data.Write("recent.dat", Record(2));
    WriteReturningPlayer();
    Platform::HeadlessConfig config;
    config.dataDir = data.Path();
    Platform::HeadlessHost host(config);
    Orvix::Options::SetQualityOn(true);
    GameScene scene = GameScene::Build();
    host.Step(1);  // the lobby comes in
    RecordStack& highest = *scene.board.highest;
    RecordStack& recent = *scene.board.recent;
    host.Step(3);
    EXPECT_EQ(highest.MergedVertexCount(), 3 * VERTICES_PER_BLOCK);
    EXPECT_EQ(recent.MergedVertexCount(), 2 * VERTICES_PER_BLOCK);
    EXPECT_FALSE(highest.IsUpdated());
    EXPECT_FALSE(recent.IsUpdated());

    // Quality off: hidden, and a newer record waits for the option to come back.
    Orvix::Options::SetQualityOn(false);
    scene.main->LoadRecords();
    data.Write("recent.dat", Record(4));
    recent.SetUpdated(true);
    host.Step(3);
    EXPECT_FALSE(highest.GetObject().ActiveSelf());
    EXPECT_FALSE(recent.GetObject().ActiveSelf());
    EXPECT_TRUE(recent.IsUpdated()) << "the mark stays while the towers are hidden";
    EXPECT_EQ(recent.MergedVertexCount(), 2 * VERTICES_PER_BLOCK);

    data.Write("highest.dat", Record(5));  // not marked: the tower stays as built
    Orvix::Options::SetQualityOn(true);
    scene.main->LoadRecords();
    host.Step(3);
    EXPECT_TRUE(recent.GetObject().ActiveSelf());
    EXPECT_EQ(recent.MergedVertexCount(), 4 * VERTICES_PER_BLOCK);
    EXPECT_FALSE(recent.IsUpdated());
    EXPECT_EQ(highest.MergedVertexCount(), 3 * VERTICES_PER_BLOCK) << "an unmarked tower is not rebuilt";
    Player::ResetInstance();
}

}  // namespace

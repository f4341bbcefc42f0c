// The render warm-up against the real game in a real GL context (SDL's offscreen driver with
// Mesa): whatever the lobby, a round with its pieces, fever and particles, the result dialog and
// the lobby again draw with must have been drawn behind the intro's bar already. A state the game
// starts to use and the warm-up lacks fails here by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/SubsceneManager.h"
#include "game/progression/Player.h"
#include "game/scenes/GameBot.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LobbySubscene.h"
#include "game/scenes/PlaySubscene.h"
#include "game/scenes/RenderWarmup.h"
#include "platform/core/HeadlessHost.h"
#include "platform/render/RenderSystem.h"
#include "tests/framework/OffscreenGL.h"
#include "tests/scenes/GameServicesFixture.h"
#include "tests/scenes/SceneTestKit.h"

using namespace Tavrin;
using Platform::DrawState;

namespace {

class RenderWarmupTest : public TestSupport::GameServicesFixture {
protected:
    static constexpr int WIDTH = 180, HEIGHT = 320;
    TestSupport::OffscreenGL gl{WIDTH, HEIGHT};
};

bool Contains(const std::vector<DrawState>& states, DrawState s) {
    return std::find(states.begin(), states.end(), s) != states.end();
}

TEST_F(RenderWarmupTest, NoStateIsDrawnForTheFirstTimeAfterLoadingThroughARoundAndBackToTheLobby) {
    ASSERT_TRUE(gl.error.empty()) << gl.error;
    Platform::HeadlessConfig config;
    config.dataDir = data.Path();
    config.seed = 17;
    config.screenWidth = WIDTH;
    config.screenHeight = HEIGHT;
    WriteReturningPlayer();
    Platform::HeadlessHost host(config);
    host.GetEngine().SetHasGraphics(true);
    auto scene = std::make_shared<GameScene>();
    GameBot bot(*scene, AutoplayMix{6.f, 3.f, 1.f}, 17);
    GameScene::StartGame({}, [&](GameScene& built) { *scene = built; });
    for (const SceneTest::LoadGuard guard; guard.Running() && !scene->main;) host.Step(1);
    ASSERT_NE(scene->main, nullptr);

    auto& render = host.GetEngine().System<Platform::RenderSystem>();
    const std::vector<DrawState> loaded = render.StatesDrawn();
    for (const DrawState& s : RenderWarmup::States()) {
        EXPECT_TRUE(Contains(loaded, s)) << "not warmed behind the bar: " << s.Describe();
    }

    // A round to its end, the result dialog, and the lobby again.
    auto* subscenes = Orvix::SubsceneManager::Instance();
    bool played = false;
    for (int frame = 0; frame < 40000; ++frame) {
        host.Step(1);
        bot.Update();
        played = played || subscenes->Current() == scene->play;
        if (bot.RoundsDone() >= 1 && subscenes->Current() == scene->lobby) break;
    }
    ASSERT_TRUE(played);
    ASSERT_GE(bot.RoundsDone(), 1);
    ASSERT_EQ(subscenes->Current(), scene->lobby);
    host.Step(30);

    std::string firstDrawnLater;
    for (const DrawState& s : render.StatesDrawn()) {
        if (!Contains(loaded, s)) firstDrawnLater += "\n  " + s.Describe();
    }
    EXPECT_TRUE(firstDrawnLater.empty()) << "drawn for the first time after loading:" << firstDrawnLater;
    Player::ResetInstance();
}

}  // namespace

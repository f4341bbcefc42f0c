/*
 * Runs the game headless twice, with the quality option stored on and then off, and checks that
 * the board's look follows it at start and after each tap on the lobby's toggle. The option is set
 * before the host and scene exist, so the first check shows what start-up made of it. Later checks
 * go through a real tap at screen coordinates, then compare both the option and the look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Options.h"
#include "framework/ui/UIManager.h"
#include "game/progression/Player.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LobbySubscene.h"
#include "game/stacking/RecordStack.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "tests/framework/TempDir.h"
#include "tests/scenes/SceneTestKit.h"

using namespace Tavrin;

namespace {

Platform::Toggle* FindToggle(Orvix::UI::UILayer& layer, const std::string& name) {
    std::vector<Platform::Toggle*> toggles;
    layer.GetObject().GetComponentsInChildren(toggles);
    for (Platform::Toggle* t : toggles) {
        if (t->GetObject().Name() == name) return t;
    }
    // Null means no toggle has that name; the test asserts on it before tapping.
    return nullptr;
}

void TapCentre(Platform::HeadlessHost& host, Platform::Component& control) {
    Platform::Vector3 c[4];
    control.GetObject().GetComponent<Platform::RectTransform>()->GetWorldCorners(c);
    // Corners 0 and 2 are diagonal opposites, so their mean is the centre: (10, 20) and (50, 40)
    // give (30, 30).
    host.Tap((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    host.Step(3);
}

// What the board shows for one setting of the option: the picture's scale, the light's shadows
// and the record towers.
void ExpectLook(const GameScene& scene, bool qualityOn, const char* when) {
    SCOPED_TRACE(when);
    const float scale = Platform::Engine::Current().System<Platform::RenderSystem>().RenderScale();
    EXPECT_FLOAT_EQ(scale, qualityOn ? 1.f : StackBoard::QUALITY_OFF_RENDER_SCALE);
    // A fatal assertion here leaves only this helper; the test body still goes on.
    ASSERT_NE(scene.board.light, nullptr);
    EXPECT_EQ(scene.board.light->Shadows(), qualityOn);
    for (RecordStack* stack : {scene.board.highest, scene.board.recent}) {
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->GetObject().ActiveSelf(), qualityOn);
    }
}

TEST(Quality, TheLobbyToggleChangesTheBoardsLookAtOnceAndTheStoredOptionAppliesFromTheStart) {
    for (const bool storedOn : {true, false}) {
        SCOPED_TRACE(storedOn ? "stored on" : "stored off");
        TestSupport::TempDir data;
        const Platform::HeadlessConfig config = SceneTest::ReturningPlayer(data);
        Platform::PreferenceStore::Open(data.File("preferences"));
        Orvix::Options::SetQualityOn(storedOn);
        {
            // The inner scope destroys the scene and host before the preference store closes and
            // the player is reset.
            Platform::HeadlessHost host(config);
            GameScene scene = GameScene::Build();
            host.Step(2);
            ExpectLook(scene, storedOn, "after the start");

            auto* ui = Orvix::UI::UIManager::Instance();
            ASSERT_NE(ui->CurrentHud(), nullptr);
            Platform::Toggle* toggle = FindToggle(*ui->CurrentHud(), "QualityToggle");
            ASSERT_NE(toggle, nullptr);
            TapCentre(host, *toggle);
            EXPECT_EQ(Orvix::Options::QualityOn(), !storedOn);
            ExpectLook(scene, !storedOn, "after one tap");
            // Tapping back covers both directions in each pass: stored on goes on, off, on.
            TapCentre(host, *toggle);
            EXPECT_EQ(Orvix::Options::QualityOn(), storedOn);
            ExpectLook(scene, storedOn, "after a second tap");
        }
        Platform::PreferenceStore::Close();
        Player::ResetInstance();
        // ReturningPlayer turned this output off.
        Platform::Debug::SetStderrEnabled(true);
    }
}

}  // namespace

#pragma once
// What the game-scene tests share: a returning player's profile to start from, and a tap on a
// named control where a finger would put it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "framework/ui/UILayer.h"
#include "game/progression/Player.h"
#include "game/scenes/LobbySubscene.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/framework/TempDir.h"

namespace SceneTest {

// Bounds a loop that steps the game until its main scene has loaded. The intro waits for its
// worker thread, and headless frames are so fast that on a loaded machine the worker can take
// any number of them: the bound is a minute of wall clock, only so a broken start cannot hang.
class LoadGuard {
public:
    bool Running() const { return std::chrono::steady_clock::now() - m_start < std::chrono::minutes(1); }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Taps the named button (or tab, or switch) of the layer at its centre, then lets it act.
inline void Press(Platform::HeadlessHost& host, Orvix::UI::UILayer& layer, const char* name) {
    std::vector<Platform::Selectable*> controls;
    layer.GetObject().GetComponentsInChildren(controls);
    for (Platform::Selectable* s : controls) {
        if (s->GetObject().Name() != name) continue;
        Platform::Vector3 c[4];
        s->GetObject().GetComponent<Platform::RectTransform>()->GetWorldCorners(c);
        host.Tap((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        host.Step(3);
        return;
    }
    ADD_FAILURE() << "no control " << name;
}

// A returning player's profile (past the first-run guide, which would cover the lobby) in a fresh
// data directory, with a pet; `prepare` gives it what the case needs. Returns the host's set-up.
inline Platform::HeadlessConfig ReturningPlayer(const TestSupport::TempDir& data,
                                                const std::function<void(Tavrin::Player&)>& prepare = nullptr) {
    Platform::Debug::SetStderrEnabled(false);
    Platform::HeadlessConfig config;
    config.dataDir = data.Path();
    Tavrin::Player::ResetInstance();
    Tavrin::LobbySubscene::ResetFirstOpen();
    Tavrin::Player* returning = Tavrin::Player::Create(data.File("player.dat"));
    returning->AddPet(0);
    returning->SetPet(0);
    if (prepare) prepare(*returning);
    EXPECT_TRUE(returning->Save());
    Tavrin::Player::ResetInstance();
    return config;
}

}  // namespace SceneTest

/*
 * Sets the scene up in the constructor, so a test body starts with everything wired and one frame
 * already run. The catalogue is loaded once and shared, while the engine, the player and the pet
 * manager are made anew for each test. Player and the stderr switch are global, so the destructor
 * puts both back.
 */
#pragma once
// The shipped pets in a headless engine: a pet manager with the catalogue, a pet anchor, a
// speech bubble anchor, the UI manager and a main camera, and a fresh in-memory profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/Scene.h"
#include "game/progression/PetCatalog.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "tests/stacking/BoardFixture.h"

namespace PetTests {

// Loaded at the first call and kept for the rest of the process. It is const because all tests
// share it; a test that needs other templates or speeches changes its own manager's lists.
inline const Tavrin::PetCatalog& Shipped() {
    static const Tavrin::PetCatalog s_catalog = Tavrin::PetCatalog::Load();
    return s_catalog;
}

using StackTest::LogLines;

class PetFixture : public ::testing::Test {
protected:
    PetFixture() {
        Platform::Debug::SetStderrEnabled(false);
        // Clears a player left by an earlier test before Create makes this one.
        Tavrin::Player::ResetInstance();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        const std::string dir = (std::filesystem::temp_directory_path() / ("tavrin_pets_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        player = Tavrin::Player::Create(dir + "/player.dat");
        Platform::Object* camera = Platform::Object::Create("Main Camera");
        camera->GetTransform().SetPosition(Platform::Vector3(-9.5f, 10.5f, -9.5f));
        camera->GetTransform().SetEulerAngles(Platform::Vector3(33.f, 45.f, 0.f));
        camera->AddComponent<Platform::Camera>()->SetAsMain();
        Platform::Object* managers = Platform::Object::Create("Managers");
        managers->AddComponent<Orvix::UI::UIManager>();
        pets = managers->AddComponent<Tavrin::PetManager>();
        // Fills the manager from the shared catalogue, as a test has no other source of templates.
        Shipped().Configure(*pets);
        anchor = Platform::Object::Create("PetAnchor");
        anchor->GetTransform().SetPosition(Platform::Vector3(0.f, 0.25f, 0.f));
        pets->m_petAnchor = anchor;
        bubble = Platform::Object::Create("SpeechBubble");
        pets->m_speechBubbleAnchor = bubble;
        pets->m_speechBubbleText = bubble->AddComponent<Tavrin::SpeechBubbleText>();
        Orvix::Scene::InitializeSingleton();
        host.Step(1);
    }
    ~PetFixture() override {
        Tavrin::Player::ResetInstance();
        Platform::Debug::SetStderrEnabled(true);
    }

    // Steps whole frames for about `seconds` of game time.
    void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.f + 0.5f)); }
    // Searches the whole scene, not just the anchor, so a pet that was left behind or detached is
    // counted too. Pets already marked as destroyed are skipped.
    int LivePets() {
        int n = 0;
        for (Platform::Object* root : host.GetEngine().Roots()) {
            std::vector<Tavrin::Pet*> found;
            root->GetComponentsInChildren(found, true);
            for (Tavrin::Pet* p : found) n += p->GetObject().IsDestroyed() ? 0 : 1;
        }
        return n;
    }

    // As a member it exists before the constructor body creates the first object, and it is
    // destroyed only after the destructor body has reset the player.
    Platform::HeadlessHost host;
    Tavrin::Player* player = nullptr;
    Tavrin::PetManager* pets = nullptr;
    Platform::Object* anchor = nullptr;
    Platform::Object* bubble = nullptr;
};

}  // namespace PetTests

#pragma once
// The game's services as twins a test can read back: a desktop ad stand-in with short breaks,
// local leaderboards in the test's data directory, scripted notifications and device services.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/services/ADManager.h"
#include "framework/services/NotificationManager.h"
#include "framework/services/PlatformService.h"
#include "framework/services/SystemConfigure.h"
#include "game/progression/Player.h"
#include "game/scenes/LobbySubscene.h"
#include "platform/services/DesktopAdsSdk.h"
#include "platform/services/LocalGameServicesSdk.h"
#include "platform/services/ScriptedNotificationService.h"
#include "platform/services/ScriptedSystemSdk.h"
#include "tests/framework/TempDir.h"

namespace TestSupport {

class GameServicesFixture : public ::testing::Test {
protected:
    static constexpr float BREAK_SECONDS = 0.5f;

    GameServicesFixture() {
        const std::string dir = data.Path();
        Orvix::ADManager::SetSdkFactory([] { return std::make_unique<Platform::DesktopAdsSdk>(BREAK_SECONDS); });
        Orvix::PlatformService::SetSdkFactory([dir] { return std::make_unique<Platform::LocalGameServicesSdk>(dir, "Bot"); });
        Orvix::NotificationManager::SetSdkFactory([] { return std::make_unique<Platform::ScriptedNotificationService>(); });
        Orvix::SystemConfigure::SetSdkFactory([this] {
            auto sdk = std::make_unique<Platform::ScriptedSystemSdk>();
            system = sdk.get();
            return sdk;
        });
        Tavrin::LobbySubscene::ResetFirstOpen();
        Tavrin::Player::ResetInstance();
    }
    ~GameServicesFixture() override {
        Orvix::ADManager::SetSdkFactory(nullptr);
        Orvix::PlatformService::SetSdkFactory(nullptr);
        Orvix::NotificationManager::SetSdkFactory(nullptr);
        Orvix::SystemConfigure::SetSdkFactory(nullptr);
        Tavrin::Player::ResetInstance();
    }

    // A profile past the first-run guide (which would cover the lobby), with the first pet.
    void WriteReturningPlayer() {
        Tavrin::Player* returning = Tavrin::Player::Create(data.File("player.dat"));
        returning->AddPet(0);
        returning->SetPet(0);
        EXPECT_TRUE(returning->Save());
        Tavrin::Player::ResetInstance();
    }

    TempDir data;
    // The device services of the running game (owned by it; null until it starts them).
    Platform::ScriptedSystemSdk* system = nullptr;
};

}  // namespace TestSupport

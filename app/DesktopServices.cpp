// On this desktop the platform services are the desktop's own: reward breaks (on a card of the
// game's) for rewarded videos, local leaderboards (in the game's dialog), notifications through the session bus, and the browser, the
// clipboard, game-controller rumble and a local analytics log. Installed before any manager is
// created, so every run of the executable uses them; tests install scripted twins instead.
#include <memory>

#include "framework/services/ADManager.h"
#include "framework/services/NotificationManager.h"
#include "framework/services/PlatformService.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/SystemConfigure.h"
#include "game/screens/LeaderboardDialog.h"
#include "game/screens/RewardBreakCard.h"
#include "platform/core/Application.h"
#include "platform/services/DesktopAdsSdk.h"
#include "platform/services/DesktopNotificationService.h"
#include "platform/services/DesktopSystemSdk.h"
#include "platform/services/LocalGameServicesSdk.h"

namespace {

bool InstallDesktopServices() {
    using Platform::Application;
    Orvix::ADManager::SetSdkFactory(
        [] { return std::make_unique<Platform::DesktopAdsSdk>(Orvix::ServiceSettings::RewardBreakSeconds()); });
    Orvix::PlatformService::SetSdkFactory(
        [] { return std::make_unique<Platform::LocalGameServicesSdk>(Application::PersistentDataPath()); });
    Orvix::NotificationManager::SetSdkFactory(
        [] { return std::make_unique<Platform::DesktopNotificationService>(Application::PersistentDataPath()); });
    Orvix::SystemConfigure::SetSdkFactory([] { return std::make_unique<Platform::DesktopSystemSdk>(Application::PersistentDataPath()); });
    // The screens of the desktop's own: the reward break card and the leaderboard dialog.
    Tavrin::RewardBreakCard::Install();
    Tavrin::LeaderboardDialog::Install();
    return true;
}

const bool s_installed = InstallDesktopServices();

}  // namespace

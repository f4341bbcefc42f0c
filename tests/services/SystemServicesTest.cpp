// The boot of the system services: created once, set up from assets/services, started in the
// intro's order, and left alone by a second start.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "framework/services/ADManager.h"
#include "framework/services/NotificationManager.h"
#include "framework/services/PlatformService.h"
#include "framework/services/SystemConfigure.h"
#include "game/scenes/SystemServices.h"
#include "platform/services/ScriptedAdsSdk.h"
#include "platform/services/ScriptedGameServicesSdk.h"
#include "platform/services/ScriptedNotificationService.h"
#include "platform/services/ScriptedSystemSdk.h"

namespace {

using namespace ServicesTest;

// Boots the system services with a scripted SDK behind each of the four managers. The factories
// register themselves as the fixture is built, so they are in place when SystemServices::Start
// creates the managers, and their twin pointers are null until then. The tests read the twins'
// records, the managers' settings and the log to check what was started, in which order, and that
// a second Start changes nothing.
class SystemServicesTest : public ServicesFixture {
protected:
    TwinFactory<Orvix::SystemConfigure, Platform::ScriptedSystemSdk> system;
    TwinFactory<Orvix::ADManager, Platform::ScriptedAdsSdk> ads;
    TwinFactory<Orvix::NotificationManager, Platform::ScriptedNotificationService> notifications;
    TwinFactory<Orvix::PlatformService, Platform::ScriptedGameServicesSdk> services;
};

TEST_F(SystemServicesTest, TheServicesStartInTheIntrosOrderWithTheirSettingsAndOnlyOnce) {
    Tavrin::SystemServices::Start();
    ASSERT_TRUE(Orvix::SystemConfigure::IsValidInstance());
    EXPECT_TRUE(Orvix::SystemConfigure::Instance()->IsStarted());
    EXPECT_EQ(system.twin->m_socialStarts, 1);
    EXPECT_EQ(ads.twin->Count("Initialize"), 1);
    EXPECT_EQ(ads.twin->Count("ValidateIntegration"), 0) << "test mode only when debugging";
    // Read from the manager itself, to show that the service settings reached it.
    EXPECT_FLOAT_EQ(Orvix::ADManager::Instance()->m_interstitialIntervalSeconds, 90.f);
    EXPECT_EQ(notifications.twin->m_channels.size(), 1u);
    EXPECT_EQ(notifications.twin->m_scheduled.size(), 3u) << "the series of assets/services/notifications.json";
    EXPECT_EQ(services.twin->m_signInAttempts, 1);
    // The lower-case name finds the board because categories are compared without regard to case.
    EXPECT_NE(Orvix::PlatformService::Instance()->GetLeaderboard("cumulativeperfect"), nullptr);
    // The order of the intro: configuration, advertising, notifications, then the sign-in.
    EXPECT_EQ(log.Count("Initialize Managers."), 1u);
    // Gives the index of the first log line that contains the fragment, or the number of lines
    // when none does, which lies past every real index.
    const auto at = [&](const char* fragment) {
        for (size_t i = 0; i < log.Lines().size(); ++i) {
            if (log.Lines()[i].text.find(fragment) != std::string::npos) return i;
        }
        return log.Lines().size();
    };
    // Each comparison links one step to the next, so the three together fix the order of all four.
    EXPECT_LT(at("Initialize Managers."), at("AD - Initialize the ads manager."));
    EXPECT_LT(at("AD - Initialize the ads manager."), at("Register local notifications"));
    EXPECT_LT(at("Register local notifications"), at("Verified Country - "));

    // The same counters are read again after the second call: unchanged values mean that no
    // service was set up or signed in twice.
    Tavrin::SystemServices::Start();
    EXPECT_EQ(log.Count("Initialize Managers."), 1u);
    EXPECT_EQ(system.twin->m_socialStarts, 1);
    EXPECT_EQ(ads.twin->Count("Initialize"), 1);
    EXPECT_EQ(services.twin->m_signInAttempts, 1);
}

TEST_F(SystemServicesTest, DebuggingStartsTheAdsInTestMode) {
    // Set before Start, because SystemConfigure takes the override when it is created.
    Orvix::SystemConfigure::SetLaunchOverrides(true, std::nullopt);
    Tavrin::SystemServices::Start();
    EXPECT_EQ(ads.twin->Count("ValidateIntegration"), 1);
    EXPECT_EQ(Orvix::Log::GetLevel(), Orvix::Log::Level::Trace);
    // The override is static and this fixture does not reset it, so the test does, or later tests
    // would run in debug mode.
    Orvix::SystemConfigure::SetLaunchOverrides(std::nullopt, std::nullopt);
}

}  // namespace

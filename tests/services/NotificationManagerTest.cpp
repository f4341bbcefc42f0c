// The reminder series through a scripted notification service.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "framework/core/OptionEffects.h"
#include "framework/core/Options.h"
#include "framework/services/NotificationManager.h"
#include "framework/table/TextTable.h"
#include "platform/services/ScriptedNotificationService.h"

namespace {

using Orvix::NotificationManager;
using Orvix::Options;
using Platform::ScriptedNotificationService;

// Before the fixture, so the factory is in place when the first manager is made.
using NotificationTwin = ServicesTest::TwinFactory<NotificationManager, ScriptedNotificationService>;

// Plays starts of the game against a scripted service and inspects what it was asked to schedule.
// StartGame makes and configures a manager, and a repeated call replaces the old one while
// carrying its schedule over as a real device would. Tests then move the clock, the focus or the
// option and look at the schedule through `twin`. Ids count up from 100 in the order of the day
// list.
class NotificationManagerTest : public NotificationTwin, public ServicesTest::ServicesFixture {
protected:
    // A start of the game; the device keeps what the previous run scheduled.
    NotificationManager* StartGame(bool testMode = false) {
        std::map<int32_t, ScriptedNotificationService::Scheduled> onDevice;
        if (notifications) {
            // Copied before the manager is destroyed, because `twin` has to be read while it still
            // belongs to the previous start. The step lets the destruction finish before a new
            // manager is added.
            onDevice = twin->m_scheduled;
            Platform::Object::Destroy(&notifications->GetObject());
            Step(1);
        }
        notifications = AddManager<NotificationManager>();
        // Must come before Initialize, which cancels and schedules; only then does the new run
        // meet the old reminders as pending.
        twin->m_scheduled = onDevice;
        notifications->m_titleId = "notification_title";
        // The fields are filled in between adding and initializing, so the first series is already
        // built from them.
        notifications->m_messageIds = {"notification_message_1", "notification_message_2", "notification_message_3"};
        notifications->m_afterDays = {1, 3, 7};
        notifications->m_isTestMode = testMode;
        notifications->Initialize(nullptr);
        return notifications;
    }
    // The scheduled series is ids 100, 101, 102 at 1, 3 and 7 units after `from` (within a few frames).
    void ExpectSeries(double from, double unit) const {
        const std::map<int32_t, int> days = {{100, 1}, {101, 3}, {102, 7}};
        // An ASSERT in a helper leaves only the helper; the calling test carries on with its next
        // line.
        ASSERT_EQ(twin->m_scheduled.size(), days.size());
        for (const auto& [id, scheduled] : twin->m_scheduled) {
            // Checked first, because `at` below would throw for an id that is not expected.
            ASSERT_EQ(days.count(id), 1u) << id;
            // The tolerance of 0.05 seconds is three frames at 60 per second.
            EXPECT_NEAR(scheduled.notification.fireTime - from, days.at(id) * unit, 0.05) << id;
        }
    }

    NotificationManager* notifications = nullptr;
};

// In seconds, like the fire times: id 102 is due 7 * 86400 = 604800 after the start.
constexpr double DAY = 24.0 * 3600.0;

TEST_F(NotificationManagerTest, AStartSchedulesTheSeriesFromIdOneHundredOnTheGamesChannel) {
    const double start = Now();
    StartGame();
    ASSERT_EQ(twin->m_channels.size(), 1u);
    const Platform::NotificationChannel& channel = twin->m_channels[0];
    EXPECT_EQ(channel.id, "kestrova");
    EXPECT_EQ(channel.name, "Default Channel");
    EXPECT_EQ(channel.description, "Generic notification");
    EXPECT_EQ(channel.importance, Platform::NotificationChannel::Importance::High);
    ExpectSeries(start, DAY);
    for (const auto& [id, scheduled] : twin->m_scheduled) {
        EXPECT_EQ(scheduled.channelId, "kestrova");
        EXPECT_EQ(scheduled.notification.smallIcon, "small");
        EXPECT_EQ(scheduled.notification.largeIcon, "large");
        EXPECT_FALSE(scheduled.notification.title.empty());
    }
    EXPECT_TRUE(log.Contains(TestSupport::LogCapture::Line("INFO", "Register local notifications - RELEASE")));
    // Counts by a shared beginning: "id: 10" fits 100, 101 and 102, one line for each.
    EXPECT_EQ(log.Count("Register local notification - id: 10"), 3u);
}

TEST_F(NotificationManagerTest, TestModeCountsDaysAsTwentyFourSeconds) {
    const double start = Now();
    StartGame(true);
    // With 24 seconds for a day, the three reminders are due after 24, 72 and 168 seconds.
    ExpectSeries(start, 24);
    EXPECT_TRUE(log.Contains(TestSupport::LogCapture::Line("INFO", "Register local notifications - TEST")));
}

TEST_F(NotificationManagerTest, EachStartCancelsThePendingSeriesAndCountsFromThen) {
    StartGame();
    // Less than a day, so even the first reminder is still pending when the game starts again.
    Wait(20 * 3600.0);  // the next morning
    const double second = Now();
    StartGame();
    EXPECT_EQ(twin->m_cancelAll, 1);
    // Counted from the second start, the first reminder moves from hour 24 to hour 44 after the
    // first one.
    ExpectSeries(second, DAY);
}

TEST_F(NotificationManagerTest, AReturnToTheForegroundReschedulesTheSeries) {
    StartGame();
    Wait(5 * 3600.0);
    host.SetFocus(false);
    Step(1);
    EXPECT_EQ(twin->m_scheduled.size(), 3u) << "leaving the game keeps the series";
    Wait(3 * 3600.0);
    // 5 + 3 = 8 hours after the start. Taken just before the focus returns, so the series must
    // count from here and not from the start or the moment of leaving.
    const double back = Now();
    host.SetFocus(true);
    Step(1);
    ExpectSeries(back, DAY);
}

TEST_F(NotificationManagerTest, WithTheOptionOffOnlyTheChannelIsRegistered) {
    Options::SetAllowNotification(false);
    StartGame();
    EXPECT_EQ(twin->m_channels.size(), 1u);
    EXPECT_TRUE(twin->m_scheduled.empty());
    EXPECT_EQ(twin->m_cancelAll, 0) << "the start itself cancels nothing";
    // Coming back to the foreground normally reschedules, so this round trip checks that the
    // option is respected there too.
    host.SetFocus(false);
    Step(1);
    host.SetFocus(true);
    Step(1);
    EXPECT_TRUE(twin->m_scheduled.empty());
}

TEST_F(NotificationManagerTest, TheOptionSchedulesAndCancelsThroughTheManager) {
    StartGame();
    // No frame is stepped between the change and the check: the option has to reach the manager
    // within the setter.
    Options::SetAllowNotification(false);
    EXPECT_TRUE(twin->m_scheduled.empty());
    Options::SetAllowNotification(true);
    EXPECT_EQ(twin->m_scheduled.size(), 3u);
    // Once the manager is gone only the value changes.
    Platform::Object::Destroy(&notifications->GetObject());
    Step(1);
    // The pointer is dangling after the destruction, so it is cleared before anything can use it.
    notifications = nullptr;
    // A null scheduler shows that the manager took itself out, so the setter below has no
    // destroyed object to call.
    EXPECT_EQ(Orvix::OptionEffects::NotificationScheduler(), nullptr);
    Options::SetAllowNotification(false);
    EXPECT_FALSE(Options::AllowNotification());
}

TEST_F(NotificationManagerTest, MessagesArePickedUniformlyAndIndependently) {
    StartGame();
    // 30 reminders per run over 100 runs give the 3000 draws. The standard deviation per message
    // is about 26, so 150 is nearly six of them.
    notifications->m_afterDays.assign(30, 1);
    notifications->m_messageIds = {"a", "b", "c"};
    std::map<std::string, int> seen;
    for (int run = 0; run < 100; ++run) {
        notifications->RegisterNotifications();
        for (const auto& [id, scheduled] : twin->m_scheduled) ++seen[scheduled.notification.text];
    }
    // 3000 draws of three ids: each near 1000 (a spread beyond 150 is far past chance).
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [text, count] : seen) EXPECT_NEAR(count, 1000, 150) << text;
    // Still 30 after 100 runs: each registration replaces the previous series and begins again at
    // 100, ending at 100 + 29 = 129.
    EXPECT_EQ(twin->m_scheduled.size(), 30u);
    EXPECT_EQ(twin->m_scheduled.begin()->first, 100);
    EXPECT_EQ(twin->m_scheduled.rbegin()->first, 129);
}

TEST_F(NotificationManagerTest, AnEmptySeriesSchedulesNothingAndDaysWithoutMessagesAreRefused) {
    StartGame();
    // The three reminders of the start are pending here, so registering an empty series must also
    // remove them.
    notifications->m_afterDays.clear();
    notifications->RegisterNotifications();
    EXPECT_TRUE(twin->m_scheduled.empty());
    notifications->m_afterDays = {1};
    notifications->m_messageIds.clear();
    notifications->RegisterNotifications();
    EXPECT_TRUE(twin->m_scheduled.empty());
    // One line in total, so only the days without messages are reported; the empty series before
    // it passes quietly.
    EXPECT_EQ(log.Count("no messages"), 1u);
}

}  // namespace

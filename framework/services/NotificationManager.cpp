/*
 * Plans a series of local reminders from the current time and hands them to the notification
 * service. Initialize registers the channel, then RegisterNotifications cancels what is scheduled
 * and sends one notification per entry of m_afterDays. OnApplicationPause repeats the planning on
 * a return to the foreground where ReschedulesOnResume allows it. The manager also offers itself
 * to OptionEffects as the scheduler and withdraws on destruction.
 */
#include "framework/services/NotificationManager.h"

#include "framework/core/Log.h"
#include "framework/core/Options.h"
#include "framework/core/TypeName.h"
#include "framework/table/TextTable.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/runtime/Culture.h"
#include "platform/services/ServiceClock.h"

namespace Orvix {
namespace {
NotificationManager::SdkFactory& Factory() {
    static NotificationManager::SdkFactory s_factory;
    return s_factory;
}
constexpr double SECONDS_PER_DAY = 24.0 * 60.0 * 60.0;
constexpr double SECONDS_PER_TEST_DAY = 24.0;
}  // namespace

void NotificationManager::SetSdkFactory(SdkFactory factory) { Factory() = std::move(factory); }

void NotificationManager::OnCreateSingleton() {
    SystemBehaviour<NotificationManager>::OnCreateSingleton();
    if (Factory()) m_service = Factory()();
    OptionEffects::SetNotificationScheduler(this, this);
}

void NotificationManager::OnDestroySingleton() {
    OptionEffects::ClearNotificationScheduler(this);
    SystemBehaviour<NotificationManager>::OnDestroySingleton();
}

bool NotificationManager::ReschedulesOnResume() {
    // Android keeps the series of the last start; the desktop, like iOS, is a process the player
    // leaves in the background and comes back to, and that return is a visit to count from.
    return Platform::Application::Platform() != Platform::RuntimePlatform::Android;
}

void NotificationManager::Initialize(InitializeCallback) {
    if (m_service) {
        Platform::NotificationChannel channel;
        channel.id = m_channelId;
        channel.name = m_channelName;
        channel.description = "Generic notification";
        channel.importance = Platform::NotificationChannel::Importance::High;
        // The channel comes first because each notification is sent to it by m_channelId.
        m_service->RegisterChannel(channel);
    }
    if (Options::AllowNotification()) RegisterNotifications();
}

void NotificationManager::RegisterNotifications() {
    // Runs before the early returns below, so emptying the days or messages also removes the
    // series scheduled earlier.
    UnregisterNotifications();
    Log::Info(std::string("Register local notifications - ") + (m_isTestMode ? "TEST" : "RELEASE"));
    if (m_afterDays.empty()) return;
    if (m_messageIds.empty()) {
        Log::Error("Local notifications have days but no messages; none is scheduled");
        return;
    }
    const double now = Platform::ServiceClock::NowSeconds();
    const double unit = m_isTestMode ? SECONDS_PER_TEST_DAY : SECONDS_PER_DAY;
    const std::string title = Table::TextTable::Localize(m_titleId);
    for (size_t i = 0; i < m_afterDays.size(); ++i) {
        // A 3 in m_afterDays becomes 3 * 86400 = 259200 seconds from now, or 3 * 24 = 72 seconds
        // in test mode.
        const double fireTime = now + m_afterDays[i] * unit;
        // Each entry draws on its own, so a message can repeat within a series. The pick indexes
        // the list directly, which relies on Range leaving out its upper bound.
        const int pick = Platform::Random::Range(0, static_cast<int>(m_messageIds.size()));
        // Ids follow the position, not the day: days 1, 3 and 7 get 100, 101 and 102.
        RegisterNotification(ID_BASE + static_cast<int32_t>(i), title, Table::TextTable::Localize(m_messageIds[pick]), fireTime);
    }
}

void NotificationManager::UnregisterNotifications() {
    if (m_service) m_service->CancelAll();
}

void NotificationManager::RegisterNotification(int32_t id, const std::string& title, const std::string& message, double fireDateTime) {
    Platform::LocalNotification notification;
    notification.title = title;
    notification.text = message;
    notification.smallIcon = "small";
    notification.largeIcon = "large";
    notification.fireTime = fireDateTime;
    if (m_service) m_service->Send(notification, m_channelId, id);
    const std::string date = Platform::Culture::Current().LongDate(Platform::ServiceClock::LocalDate(fireDateTime));
    Log::Trace("Register local notification - id: " + std::to_string(id) + ", fire time: " + date);
}

void NotificationManager::OnLateUpdate() {
    if (m_service) m_service->Tick(Platform::Application::IsFocused());
}

void NotificationManager::OnApplicationPause(bool paused) {
    if (paused || !ReschedulesOnResume()) return;
    // Done before the option is read, so a return with notifications switched off still clears the
    // old series.
    UnregisterNotifications();
    if (Options::AllowNotification()) RegisterNotifications();
}

}  // namespace Orvix

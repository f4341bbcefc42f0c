#pragma once
// The reminder notifications: a fixed series, each a configured number of days after the latest
// start, with a localised title and a message picked at random. Every start cancels the previous
// series and schedules a fresh one, so the reminders always count from the latest time the
// player came back; where the platform keeps running in the background (iOS, the desktop) the
// return to the foreground does the same.
//
// The service comes from the factory set before the manager is created; without one nothing
// reaches the device, but the series is still computed and logged.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OptionEffects.h"
#include "framework/core/SystemBehaviour.h"
#include "platform/services/NotificationService.h"

namespace Orvix {

class NotificationManager : public Generic::SystemBehaviour<NotificationManager>, public INotificationScheduler {
public:
    using SdkFactory = std::function<std::unique_ptr<Platform::NotificationService>()>;

    static constexpr int32_t ID_BASE = 100;

    static void SetSdkFactory(SdkFactory factory);

    // Registers the channel and, when the notification option is on, schedules the series. The
    // callback is not called.
    void Initialize(InitializeCallback callback) override;
    // Cancels everything and schedules the series anew.
    void RegisterNotifications() override;
    // Cancels every notification of the application, scheduled or shown.
    void UnregisterNotifications() override;
    void RegisterNotification(int32_t id, const std::string& title, const std::string& message, double fireDateTime);

    // Whether a return to the foreground reschedules the series on this platform.
    static bool ReschedulesOnResume();
    Platform::NotificationService* Service() { return m_service.get(); }

    std::string m_channelId = "kestrova";
    std::string m_channelName = "Default Channel";
    std::string m_titleId;
    std::vector<std::string> m_messageIds;
    std::vector<int32_t> m_afterDays;
    bool m_isTestMode = false;

    void OnLateUpdate() override;
    void OnApplicationPause(bool paused) override;

protected:
    void OnCreateSingleton() override;
    void OnDestroySingleton() override;

private:
    std::unique_ptr<Platform::NotificationService> m_service;
};

}  // namespace Orvix

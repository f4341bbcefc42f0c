#pragma once
// The local-notification service: channels, notifications sent with an explicit identifier for
// a fire time, and cancelling all of the application's notifications, scheduled or shown.
#include <cstdint>
#include <string>

namespace Platform {

struct NotificationChannel {
    // The service's importance scale.
    enum class Importance : int32_t { None = 0, Low = 2, Default = 3, High = 4 };
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    double fireTime = 0.0;  // wall-clock seconds since 1970 (ServiceClock)
};

class NotificationService {
public:
    virtual ~NotificationService() = default;

    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Replaces a notification of the same identifier.
    virtual void Send(const LocalNotification& notification, const std::string& channelId, int32_t id) = 0;
    virtual void CancelAll() = 0;

    // Once a frame on the main loop, with whether the game is in the foreground; a provider that
    // shows due notifications itself does it here.
    virtual void Tick(bool inForeground) {}
};

}  // namespace Platform

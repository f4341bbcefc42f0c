#pragma once
// Local notifications on a desktop. The schedule lives in "notifications.json" in the data
// directory, rewritten atomically on every change, so the next start (and any tool) can read
// what is pending. While the game runs in the background, a notification that falls due is shown
// through the desktop's notification service; one that falls due while the player is in the game
// is dropped, since the reminder has done its work. Without a notification service due ones stay
// in the schedule, and one information line says so.
//
// A schedule file that cannot be read is kept aside with a warning and replaced.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/DesktopNotifier.h"
#include "platform/services/NotificationService.h"

namespace Platform {

class DesktopNotificationService : public NotificationService {
public:
    static constexpr const char* FILE_NAME = "notifications.json";
    static constexpr size_t MAX_SCHEDULED = 64;
    static constexpr size_t MAX_TEXT_BYTES = 1024;
    static constexpr size_t MAX_FILE_BYTES = 256 * 1024;

    struct Scheduled {
        int32_t id = 0;
        std::string channelId;
        LocalNotification notification;
    };

    // The schedule in `directory` (ending with a slash).
    explicit DesktopNotificationService(const std::string& directory);

    void RegisterChannel(const NotificationChannel& channel) override;
    void Send(const LocalNotification& notification, const std::string& channelId, int32_t id) override;
    void CancelAll() override;
    void Tick(bool inForeground) override;

    // Pending notifications by id.
    const std::map<int32_t, Scheduled>& Pending() const { return m_pending; }
    const std::string& Path() const { return m_path; }
    // How many were shown on the desktop in this run.
    int ShownCount() const { return m_shownCount; }

    static std::string Serialize(const std::map<int32_t, Scheduled>& pending);
    static bool Parse(std::string_view text, std::map<int32_t, Scheduled>& pending, std::string& error);

private:
    void Load();
    void Save();
    void ShowDue(bool inForeground);

    std::string m_path;
    std::map<int32_t, Scheduled> m_pending;
    std::vector<NotificationChannel> m_channels;
    std::vector<uint32_t> m_shown;  // the desktop's ids of what this run showed
    DesktopNotifier m_notifier;
    double m_nextCheck = 0.0;
    int m_shownCount = 0;
    bool m_reportedNoService = false;
};

}  // namespace Platform

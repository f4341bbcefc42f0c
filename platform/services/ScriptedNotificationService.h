#pragma once
// A notification service that only remembers: the channels registered, the notifications now
// scheduled (a send replaces one of the same identifier) and how often everything was cancelled.
#include <map>
#include <vector>

#include "platform/services/NotificationService.h"

namespace Platform {

class ScriptedNotificationService : public NotificationService {
public:
    struct Scheduled {
        LocalNotification notification;
        std::string channelId;
    };

    void RegisterChannel(const NotificationChannel& channel) override { m_channels.push_back(channel); }
    void Send(const LocalNotification& notification, const std::string& channelId, int32_t id) override {
        m_scheduled[id] = {notification, channelId};
        ++m_sent;
    }
    void CancelAll() override {
        m_scheduled.clear();
        ++m_cancelAll;
    }

    std::vector<NotificationChannel> m_channels;
    std::map<int32_t, Scheduled> m_scheduled;
    int m_sent = 0;
    int m_cancelAll = 0;
};

}  // namespace Platform

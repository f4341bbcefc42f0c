#pragma once
// Shows a notification through the desktop's notification service (the freedesktop
// org.freedesktop.Notifications interface on the session bus). Without a session bus or a
// service on it, Show returns false and the notifier stops trying for the rest of the run.
#include <cstdint>
#include <string>

struct DBusConnection;

namespace Platform {

class DesktopNotifier {
public:
    DesktopNotifier() = default;
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // The service's id for the notification, or 0 when none could be shown.
    uint32_t Show(const std::string& appName, const std::string& summary, const std::string& body);
    // Takes a shown notification off the screen.
    void Close(uint32_t id);
    bool Available() const { return !m_failed; }
    // Why the last attempt failed (empty while none did).
    const std::string& LastError() const { return m_error; }

private:
    bool Connect();

    DBusConnection* m_connection = nullptr;
    bool m_failed = false;
    std::string m_error;
};

}  // namespace Platform

/*
 * Talks over D-Bus to the desktop's notification service, on a connection opened by the first Show
 * and kept until the destructor. Show sends one Notify call, blocks for the reply for up to a
 * second and hands back the service's id, or 0 on failure. Close later uses that id to take the
 * notification down without waiting for an answer.
 */
#include "platform/services/DesktopNotifier.h"

#include <dbus/dbus.h>

#include "platform/runtime/NrbfText.h"

namespace Platform {
namespace {
constexpr const char* SERVICE = "org.freedesktop.Notifications";
constexpr const char* PATH = "/org/freedesktop/Notifications";
constexpr int TIMEOUT_MS = 1000;
}  // namespace

DesktopNotifier::~DesktopNotifier() {
    // libdbus wants a private connection closed before its last reference goes; a shared one must
    // not be closed at all.
    if (m_connection) {
        dbus_connection_close(m_connection);
        dbus_connection_unref(m_connection);
    }
}

bool DesktopNotifier::Connect() {
    if (m_connection) return true;
    // A connection that could not be opened is not tried again, so later calls return at once.
    if (m_failed) return false;
    DBusError error;
    dbus_error_init(&error);
    // A private connection: the game never shares the bus with a library that might close it.
    m_connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!m_connection) {
        m_error = error.message ? error.message : "no session bus";
        dbus_error_free(&error);
        m_failed = true;
        return false;
    }
    // By default libdbus ends the process when a bus connection drops; the game must outlive its
    // session bus.
    dbus_connection_set_exit_on_disconnect(m_connection, false);
    return true;
}

uint32_t DesktopNotifier::Show(const std::string& appName, const std::string& summary, const std::string& body) {
    if (!Connect()) return 0;
    DBusMessage* call = dbus_message_new_method_call(SERVICE, PATH, SERVICE, "Notify");
    if (!call) return 0;
    // The bus aborts the process on a string that is not UTF-8; a text cut short could be one.
    const std::string appText = Nrbf::ToValidUtf8(appName), titleText = Nrbf::ToValidUtf8(summary), bodyText = Nrbf::ToValidUtf8(body);
    const char* app = appText.c_str();
    const char* icon = "";
    const char* title = titleText.c_str();
    const char* text = bodyText.c_str();
    dbus_uint32_t replaces = 0;
    dbus_int32_t expire = -1;
    DBusMessageIter args, list;
    dbus_message_iter_init_append(call, &args);
    // The interface fixes the order and types of the arguments. libdbus takes the address of each
    // value, for a string the address of its pointer, hence the local variables.
    bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text);
    // The lists of actions and hints are empty but must be present, or the signature would not be
    // the expected susssasa{sv}i.
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &list) && dbus_message_iter_close_container(&args, &list);
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &list) && dbus_message_iter_close_container(&args, &list);
    ok = ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
    if (!ok) {
        dbus_message_unref(call);
        m_error = "out of memory";
        return 0;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_connection, call, TIMEOUT_MS, &error);
    dbus_message_unref(call);
    if (!reply) {
        m_error = error.message ? error.message : "no reply";
        dbus_error_free(&error);
        // No notification service on this desktop: stop asking the bus every time.
        m_failed = true;
        return 0;
    }
    dbus_uint32_t id = 0;
    if (!dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) {
        m_error = error.message ? error.message : "unexpected reply";
        dbus_error_free(&error);
        id = 0;
    }
    dbus_message_unref(reply);
    return id;
}

void DesktopNotifier::Close(uint32_t id) {
    // A failed Show gives 0, so its result can be passed in unchecked. No connection is opened
    // just to close something.
    if (id == 0 || !m_connection) return;
    DBusMessage* call = dbus_message_new_method_call(SERVICE, PATH, SERVICE, "CloseNotification");
    if (!call) return;
    dbus_uint32_t which = id;
    dbus_message_append_args(call, DBUS_TYPE_UINT32, &which, DBUS_TYPE_INVALID);
    dbus_message_set_no_reply(call, true);
    dbus_connection_send(m_connection, call, nullptr);
    // Sending only queues the message; the flush writes it out, as no loop here services the
    // connection.
    dbus_connection_flush(m_connection);
    dbus_message_unref(call);
}

}  // namespace Platform

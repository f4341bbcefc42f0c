// The desktop's notification schedule: kept in the data directory across runs, shown through the
// session bus's notification service when due in the background, and safe against bad files.
#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/AtomicFile.h"
#include "platform/services/DesktopNotificationService.h"
#include "platform/services/ServiceClock.h"
#include "tests/framework/LogCapture.h"
#include "tests/framework/TempDir.h"

namespace {

using Platform::DesktopNotificationService;
using Platform::LocalNotification;

// Fixture with a clock that reads now, a temporary data directory and a captured log. Tests move
// now by hand in place of sleeping, and open a second service on the same directory to play the
// next run of the game.
class DesktopNotificationServiceTest : public ::testing::Test {
protected:
    // The clock holds a pointer to this fixture, so the destructor has to put the device's clock
    // back before the fixture is gone.
    DesktopNotificationServiceTest() { Platform::ServiceClock::Set([this] { return now; }); }
    ~DesktopNotificationServiceTest() override { Platform::ServiceClock::UseDevice(); }

    // Title and icons are the same for all reminders; fireTime is an absolute time on the scale of
    // now, not a delay.
    static LocalNotification Reminder(const std::string& text, double fireTime) { return {"Tavrin misses you", text, "small", "large", fireTime}; }
    std::string File() const { return dir.File(DesktopNotificationService::FILE_NAME); }

    // Seconds on the service clock. Changing it is enough to make a reminder due.
    double now = 1.7e9;
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
};

// Points the session bus at nothing for the test, so no desktop of the machine running it is used.
class NoSessionBus {
public:
    NoSessionBus() {
        // The old value is copied before setenv, because the pointer from getenv may not be valid
        // afterwards.
        const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (old) m_old = old;
        // Kept apart from the text, so a variable that was set but empty is put back as empty and
        // not removed.
        m_had = old != nullptr;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavrin-test-bus", 1);
    }
    ~NoSessionBus() {
        if (m_had) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", m_old.c_str(), 1);
        } else {
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
    }

private:
    std::string m_old;
    bool m_had = false;
};

TEST_F(DesktopNotificationServiceTest, TheScheduleIsKeptInTheDataDirectoryForTheNextRun) {
    {
        // The inner block ends this service before another one reads the same directory.
        DesktopNotificationService service(dir.Path());
        service.Send(Reminder("one", now + 86400), "kestrova", 100);
        service.Send(Reminder("three", now + 3 * 86400), "kestrova", 101);
        // The same id as the line above, so it replaces that entry: three sends leave two
        // reminders.
        service.Send(Reminder("three again", now + 3 * 86400), "kestrova", 101);
    }
    DesktopNotificationService next(dir.Path());
    ASSERT_EQ(next.Pending().size(), 2u);
    EXPECT_EQ(next.Pending().at(100).notification.text, "one");
    EXPECT_EQ(next.Pending().at(101).notification.text, "three again");
    EXPECT_EQ(next.Pending().at(101).channelId, "kestrova");
    EXPECT_DOUBLE_EQ(next.Pending().at(101).notification.fireTime, now + 3 * 86400);
    next.CancelAll();
    // A third service reads the directory, which shows that the cancelling reached the disk and
    // not just the memory of the one above.
    EXPECT_TRUE(DesktopNotificationService(dir.Path()).Pending().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DesktopNotificationServiceTest, ADueReminderWhileThePlayerIsInTheGameIsDroppedUnshown) {
    // Declared before the service and so destroyed after it; the service does not see the real bus
    // at any time.
    NoSessionBus bus;
    DesktopNotificationService service(dir.Path());
    service.Send(Reminder("due", now + 10), "kestrova", 100);
    service.Send(Reminder("later", now + 1000), "kestrova", 101);
    // The first reminder is now one second overdue, the second has 989 seconds left.
    now += 11;
    service.Tick(true);
    EXPECT_EQ(service.Pending().count(100), 0u);
    EXPECT_EQ(service.Pending().count(101), 1u);
    EXPECT_EQ(service.ShownCount(), 0);
    // Read again from the directory: the dropped reminder must be gone from the file too, or it
    // would return with the next run.
    EXPECT_EQ(DesktopNotificationService(dir.Path()).Pending().size(), 1u);
}

TEST_F(DesktopNotificationServiceTest, WithoutANotificationServiceDueRemindersStayAndOneLineSaysSo) {
    NoSessionBus bus;
    DesktopNotificationService service(dir.Path());
    service.Send(Reminder("a", now + 10), "kestrova", 100);
    service.Send(Reminder("b", now + 20), "kestrova", 101);
    // Thirty ticks a second apart. The reminders fall due after 10 and 20 seconds, so the service
    // meets the absent bus many times and must still write a single line.
    for (int second = 0; second < 30; ++second) {
        now += 1;
        service.Tick(false);
    }
    EXPECT_EQ(service.Pending().size(), 2u);
    EXPECT_EQ(service.ShownCount(), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].severity, Platform::Debug::Severity::Info);
    EXPECT_NE(log.Lines()[0].text.find("No desktop notification service"), std::string::npos);
}

TEST_F(DesktopNotificationServiceTest, AnUnusableScheduleIsKeptAsideAndReplaced) {
    // One valid entry. Put in twice it makes the case of the repeated id; alone, at the end, it
    // shows that the entry itself is not what gets refused.
    const std::string good = R"({"id":100,"channel":"kestrova","title":"t","text":"x","smallIcon":"small","largeIcon":"large","fireTime":1})";
    std::string many;
    // The comma goes before all but the first entry, so the list is well-formed JSON of 2,999,999
    // bytes.
    for (int i = 0; i < 1000000; ++i) many += std::string(i ? "," : "") + "{}";
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"version\":1,"},
        {"not UTF-8", "{\"version\":1,\"scheduled\":[{\"id\":100,\"channel\":\"k\",\"title\":\"\xc3\x28\",\"text\":\"x\",\"smallIcon\":\"s\",\"largeIcon\":\"l\",\"fireTime\":1}]}"},
        {"a huge id", "{\"version\":1,\"scheduled\":[{\"id\":99999999999999999999,\"channel\":\"k\"}]}"},
        {"a huge fire time", R"({"version":1,"scheduled":[{"id":100,"channel":"k","title":"t","text":"x","smallIcon":"s","largeIcon":"l","fireTime":1e300}]})"},
        {"an id twice", "{\"version\":1,\"scheduled\":[" + good + "," + good + "]}"},
        {"a million entries", "{\"version\":1,\"scheduled\":[" + many + "]}"},
        {"an overlong title", R"({"version":1,"scheduled":[{"id":100,"channel":"k","title":")" + std::string(2000, 'x') +
                                  R"(","text":"x","smallIcon":"s","largeIcon":"l","fireTime":1}]})"},
        {"another version", "{\"version\":2,\"scheduled\":[]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The directory is emptied for each case, so a file set aside by the one before cannot
        // satisfy the check for this one.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        ASSERT_TRUE(Platform::WriteFileAtomically(File(), c.text));
        log.Clear();
        DesktopNotificationService service(dir.Path());
        EXPECT_TRUE(service.Pending().empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].severity, Platform::Debug::Severity::Warning);
        // The copy must hold the same bytes, including those that are not UTF-8.
        EXPECT_EQ(dir.Read(std::string(DesktopNotificationService::FILE_NAME) + ".bad"), c.text);
        log.Clear();
        // A second start must find nothing left to complain about; a bad file still in place would
        // be reported again.
        DesktopNotificationService next(dir.Path());
        EXPECT_TRUE(log.Lines().empty());
    }
    // The good entry itself reads.
    ASSERT_TRUE(Platform::WriteFileAtomically(File(), "{\"version\":1,\"scheduled\":[" + good + "]}"));
    // The entry's fire time of 1 is long past, and it is still loaded: being overdue is no reason
    // to refuse it.
    EXPECT_EQ(DesktopNotificationService(dir.Path()).Pending().size(), 1u);
}

// A notification service on the test's own session bus: it takes the well-known name and answers
// Notify with rising ids, remembering what it was asked to show.
class FakeNotificationServer {
public:
    // Connects, takes the name and starts the thread, in that order. A failure on the way returns
    // early with m_ready false and no thread, which lets the test skip itself.
    FakeNotificationServer() {
        DBusError error;
        dbus_error_init(&error);
        // A private connection is shared with nobody else in the process, so the destructor may
        // close it; libdbus forbids that for a shared one.
        m_connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        if (!m_connection) return;
        // By default libdbus ends the process when a bus connection is lost, which would take the
        // whole test run with it.
        dbus_connection_set_exit_on_disconnect(m_connection, false);
        // Without queueing, a name that is already taken is refused at once instead of being
        // granted later, when its owner leaves.
        const int got = dbus_bus_request_name(m_connection, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
        if (got != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) return;
        m_ready = true;
        m_thread = std::thread([this] { Serve(); });
    }
    // The order matters: the thread uses the connection until it has been joined, and a private
    // connection must be closed before its last reference goes.
    ~FakeNotificationServer() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_connection) {
            dbus_connection_close(m_connection);
            dbus_connection_unref(m_connection);
        }
    }
    bool Ready() const { return m_ready; }
    // Returns a copy made under the lock, so the test can read it while the thread goes on adding.
    std::vector<std::pair<std::string, std::string>> Shown() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_shown;
    }
    std::vector<uint32_t> Closed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }

private:
    void Serve() {
        while (!m_stop) {
            // Waits at most 20 ms for traffic, so a stop is noticed soon, and also sends out
            // replies queued by Handle.
            dbus_connection_read_write(m_connection, 20);
            while (DBusMessage* message = dbus_connection_pop_message(m_connection)) {
                Handle(message);
                // A popped message belongs to the caller and has to be released here.
                dbus_message_unref(message);
            }
        }
    }
    void Handle(DBusMessage* message) {
        if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify")) {
            const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
            dbus_uint32_t replaces = 0;
            DBusMessageIter args;
            // The arguments have to be walked in the order Notify defines: application, id to
            // replace, icon, summary, body. The ones after the body are left unread.
            dbus_message_iter_init(message, &args);
            dbus_message_iter_get_basic(&args, &app);
            dbus_message_iter_next(&args);
            dbus_message_iter_get_basic(&args, &replaces);
            dbus_message_iter_next(&args);
            dbus_message_iter_get_basic(&args, &icon);
            dbus_message_iter_next(&args);
            dbus_message_iter_get_basic(&args, &summary);
            dbus_message_iter_next(&args);
            dbus_message_iter_get_basic(&args, &body);
            {
                // Recorded before the reply goes out, so a caller that has its reply is sure to
                // find the entry in Shown. The lock is released before the connection is used.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_shown.emplace_back(summary ? summary : "", body ? body : "");
            }
            // Counts up before use, so the first notification gets 41 and the second 42, the ids
            // the test expects to see closed.
            dbus_uint32_t id = ++m_nextId;
            DBusMessage* reply = dbus_message_new_method_return(message);
            dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
            dbus_connection_send(m_connection, reply, nullptr);
            dbus_message_unref(reply);
        } else if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "CloseNotification")) {
            dbus_uint32_t id = 0;
            dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed.push_back(id);
        }
    }

    DBusConnection* m_connection = nullptr;
    bool m_ready = false;
    // Written by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Guards m_shown and m_closed, which the server's thread fills and the test reads. The id
    // counter needs no lock, as the server's thread alone uses it.
    std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_shown;
    std::vector<uint32_t> m_closed;
    uint32_t m_nextId = 40;
};

TEST_F(DesktopNotificationServiceTest, ADueReminderInTheBackgroundIsShownOnTheSessionBus) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus (the test runs under dbus-run-session in CI)";
    FakeNotificationServer server;
    if (!server.Ready()) GTEST_SKIP() << "the session bus has a notification service already";
    DesktopNotificationService service(dir.Path());
    service.Send(Reminder("Your tower is waiting", now + 60), "kestrova", 100);
    service.Send(Reminder("Come back", now + 3 * 86400), "kestrova", 101);
    // A text past the limit is cut inside a character; the bus must still get UTF-8.
    std::string longText;
    // A three-byte character 400 times over, 1200 bytes in all.
    for (int i = 0; i < 400; ++i) longText += "\xed\x95\x9c";
    service.Send(Reminder(longText, now + 61), "kestrova", 102);
    // 62 seconds on, the reminders set for 60 and 61 are due and the one three days away is not,
    // so two are shown.
    now += 62;
    service.Tick(false);
    const auto shown = server.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::pair<std::string, std::string>{"Tavrin misses you", "Your tower is waiting"}));
    // Nine bytes are the first three characters, whole.
    EXPECT_EQ(shown[1].second.substr(0, 9), "\xed\x95\x9c\xed\x95\x9c\xed\x95\x9c");
    EXPECT_LE(shown[1].second.size(), DesktopNotificationService::MAX_TEXT_BYTES + 3);
    EXPECT_EQ(service.ShownCount(), 2);
    EXPECT_EQ(DesktopNotificationService(dir.Path()).Pending().count(100), 0u) << "a shown reminder leaves the schedule";
    // Turning reminders off takes the shown one off the desktop too.
    service.CancelAll();
    // The closing calls reach the server's thread over the bus a little later, so the test polls:
    // up to 50 times 10 ms for the first and as long again for the second.
    for (int i = 0; i < 50 && server.Closed().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < 50 && server.Closed().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // These are the ids from the server's replies, so the service must have remembered them after
    // showing. The reminder that was not yet due has no id to close.
    EXPECT_EQ(server.Closed(), (std::vector<uint32_t>{41, 42}));
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace

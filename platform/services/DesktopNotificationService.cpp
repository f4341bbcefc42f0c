/*
 * Keeps scheduled reminders in a map by id, mirrored in a JSON file, and shows them through the
 * desktop's notifier when they fall due. The constructor loads the file; Send, CancelAll and
 * ShowDue change the map and write the whole of it back through Save, so the schedule outlives the
 * process. Tick drives the showing and must be called regularly. A file that cannot be read or
 * parsed is set aside and the schedule starts empty.
 */
#include "platform/services/DesktopNotificationService.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/ServiceClock.h"

namespace Platform {
namespace {
using Json = nlohmann::json;
// Parse accepts this value alone, so raising it makes Load set aside files written with the old
// one.
constexpr int FORMAT_VERSION = 1;
constexpr double LATEST_TIME = 253402300799.0;  // 9999-12-31 23:59:59
constexpr double CHECK_INTERVAL = 1.0;          // seconds between looks at the schedule

// False for a key that is absent, not a string or over the size limit; in the last case `out` has
// already been overwritten.
bool ReadText(const Json& item, const char* key, std::string& out) {
    if (!item.contains(key) || !item[key].is_string()) return false;
    out = item[key].get<std::string>();
    return out.size() <= DesktopNotificationService::MAX_TEXT_BYTES;
}
}  // namespace

DesktopNotificationService::DesktopNotificationService(const std::string& directory) : m_path(directory + FILE_NAME) { Load(); }

std::string DesktopNotificationService::Serialize(const std::map<int32_t, Scheduled>& pending) {
    Json list = Json::array();
    for (const auto& [id, s] : pending) {
        list.push_back({{"id", id},
                        {"channel", s.channelId},
                        {"title", s.notification.title},
                        {"text", s.notification.text},
                        {"smallIcon", s.notification.smallIcon},
                        {"largeIcon", s.notification.largeIcon},
                        {"fireTime", s.notification.fireTime}});
    }
    Json root = {{"version", FORMAT_VERSION}, {"scheduled", std::move(list)}};
    // The replace handler swaps invalid UTF-8 for a substitute character where dump would
    // otherwise throw. Send cuts texts by bytes and can split a character, so such input does
    // reach this point.
    return root.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

// All or nothing for the caller: the first bad entry refuses the whole text. On failure `pending`
// may still hold the entries read before it, so it must be cleared or ignored. The returns use the
// comma operator: they set `error`, then yield false.
bool DesktopNotificationService::Parse(std::string_view text, std::map<int32_t, Scheduled>& pending, std::string& error) {
    pending.clear();
    // A failed parse becomes a discarded value, so a single test below covers it.
    const Json root = ParseJson(text).value_or(Json(Json::value_t::discarded));
    if (root.is_discarded()) return error = "not JSON (or not UTF-8)", false;
    if (!root.is_object() || !root.contains("version") || root["version"] != FORMAT_VERSION) return error = "unknown version", false;
    if (!root.contains("scheduled") || !root["scheduled"].is_array()) return error = "no schedule", false;
    const Json& list = root["scheduled"];
    if (list.size() > MAX_SCHEDULED) return error = "more than " + std::to_string(MAX_SCHEDULED) + " notifications", false;
    for (const Json& item : list) {
        Scheduled s;
        if (!item.is_object() || !item.contains("id") || !item["id"].is_number_integer()) return error = "a notification without an id", false;
        const int64_t id = item["id"].get<int64_t>();
        // Checked in 64 bits before narrowing, so 4294967297 is refused here and does not turn
        // into id 1.
        if (id < 0 || id > std::numeric_limits<int32_t>::max()) return error = "an id out of range", false;
        s.id = static_cast<int32_t>(id);
        if (!ReadText(item, "channel", s.channelId) || !ReadText(item, "title", s.notification.title) ||
            !ReadText(item, "text", s.notification.text) || !ReadText(item, "smallIcon", s.notification.smallIcon) ||
            !ReadText(item, "largeIcon", s.notification.largeIcon)) {
            return error = "notification " + std::to_string(id) + " has a missing or overlong text", false;
        }
        if (!item.contains("fireTime") || !item["fireTime"].is_number()) return error = "notification " + std::to_string(id) + " has no fire time", false;
        s.notification.fireTime = item["fireTime"].get<double>();
        if (!std::isfinite(s.notification.fireTime) || s.notification.fireTime < 0 || s.notification.fireTime > LATEST_TIME) {
            return error = "notification " + std::to_string(id) + " has an impossible fire time", false;
        }
        // emplace leaves an existing entry alone and reports false, which is how a duplicate id is
        // noticed.
        if (!pending.emplace(s.id, std::move(s)).second) return error = "an id appears twice", false;
    }
    return true;
}

void DesktopNotificationService::Load() {
    m_pending.clear();
    const FileRead file = ReadWholeFile(m_path, MAX_FILE_BYTES);
    // No file is the normal first run: the schedule stays empty and nothing is written.
    if (file.status == ReadStatus::Missing) return;
    // Starts as the read failure, if any; when the read succeeded, Parse supplies the reason.
    std::string error = file.reason;
    if (file.Ok() && Parse(file.bytes, m_pending, error)) return;
    // Drops what Parse had read before it failed.
    m_pending.clear();
    std::string keepError;
    const std::optional<std::string> kept = KeepAside(m_path, &keepError);
    Debug::LogWarning("Notification schedule " + m_path + " is unusable (" + error + "); " +
                      (kept ? "kept as " + *kept + " and started afresh" : "could not keep it aside (" + keepError + "); starting afresh"));
    // Written only once the old file has been moved; otherwise this save would replace the one
    // copy that could not be kept.
    if (kept) Save();
}

void DesktopNotificationService::Save() {
    std::string error;
    if (!WriteFileAtomically(m_path, Serialize(m_pending), &error)) {
        Debug::LogError("Notification schedule could not be saved to " + m_path + ": " + error);
    }
}

// A known id has its channel replaced, so the list holds one entry per id.
void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel) {
    for (NotificationChannel& known : m_channels) {
        if (known.id == channel.id) {
            known = channel;
            return;
        }
    }
    m_channels.push_back(channel);
}

void DesktopNotificationService::Send(const LocalNotification& notification, const std::string& channelId, int32_t id) {
    // At the limit an id already pending is still accepted, because it replaces its entry and the
    // count does not grow.
    if (m_pending.size() >= MAX_SCHEDULED && !m_pending.count(id)) {
        Debug::LogWarning("Notification " + std::to_string(id) + " not scheduled: " + std::to_string(MAX_SCHEDULED) + " are pending already");
        return;
    }
    Scheduled s{id, channelId, notification};
    // Parse refuses the whole file over one overlong text, so title and text are cut before they
    // are stored.
    if (s.notification.title.size() > MAX_TEXT_BYTES) s.notification.title.resize(MAX_TEXT_BYTES);
    if (s.notification.text.size() > MAX_TEXT_BYTES) s.notification.text.resize(MAX_TEXT_BYTES);
    m_pending[id] = std::move(s);
    Save();
}

void DesktopNotificationService::CancelAll() {
    for (uint32_t shown : m_shown) m_notifier.Close(shown);
    m_shown.clear();
    // Writes only when entries are dropped or the file is absent; in the latter case an empty
    // schedule is created.
    if (m_pending.empty() && std::filesystem::exists(m_path)) return;
    m_pending.clear();
    Save();
}

void DesktopNotificationService::Tick(bool inForeground) {
    const double now = ServiceClock::NowSeconds();
    // Limits the work to one look per interval however often Tick runs: after a look at 100.0,
    // calls before 101.0 return here.
    if (now < m_nextCheck) return;
    m_nextCheck = now + CHECK_INTERVAL;
    ShowDue(inForeground);
}

// Goes through every entry whose time has come, including those that fell due while the program
// was not running. In the foreground a due entry is dropped without being shown; in the background
// it is dropped only once the notifier has accepted it.
void DesktopNotificationService::ShowDue(bool inForeground) {
    const double now = ServiceClock::NowSeconds();
    bool changed = false;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->second.notification.fireTime > now) {
            ++it;
            continue;
        }
        if (!inForeground) {
            const LocalNotification& n = it->second.notification;
            const uint32_t shown = m_notifier.Show("Tavrin", n.title, n.text);
            if (shown == 0) {
                // Nothing to show it with: it stays in the schedule, for a tool or a later run.
                if (!m_reportedNoService) {
                    // Logged once per instance, since the entry stays due and is tried again at
                    // each later look.
                    m_reportedNoService = true;
                    Debug::Log("No desktop notification service (" + m_notifier.LastError() + "); reminders stay in " + m_path);
                }
                ++it;
                continue;
            }
            // Kept so that CancelAll can close the notification while it is on screen.
            m_shown.push_back(shown);
            ++m_shownCount;
        }
        // erase returns the next entry, which keeps the loop valid while the map shrinks.
        it = m_pending.erase(it);
        changed = true;
    }
    // One write covers all entries removed in this pass.
    if (changed) Save();
}

}  // namespace Platform

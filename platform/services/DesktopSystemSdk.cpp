/*
 * Implements the system services with SDL, the preference store and local files. Completions are
 * never called from the method that receives them: they wait in m_pending until Tick runs them.
 * Analytics calls meet in LogEvent, which asks the player's preference before it writes. Haptics
 * need InitializeHaptics first; the controller is then looked for on demand and held until it is
 * unplugged or ReleaseHaptics runs, at the latest in the destructor.
 */
#include "platform/services/DesktopSystemSdk.h"

#include <SDL.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/AssetPath.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/PlatformLogFile.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ServiceClock.h"

namespace Platform {
namespace {
constexpr size_t ANALYTICS_MAX_BYTES = 512 * 1024;
constexpr size_t REMOTE_CONFIG_MAX_BYTES = 64 * 1024;
constexpr double CONTROLLER_SCAN_INTERVAL = 2.0;

// Strengths of the low and high frequency motors, from 0 to 0xFFFF, as SDL takes them; 0xB000 is
// about 69 percent.
struct Rumble {
    uint16_t low;
    uint16_t high;
    uint32_t milliseconds;
};

// Strength and length per kind, from a tick for a selection to a thump for a heavy impact.
Rumble RumbleOf(HapticType type) {
    switch (type) {
        case HapticType::Selection: return {0x1800, 0x2000, 20};
        case HapticType::Success: return {0x5000, 0x8000, 60};
        case HapticType::Warning: return {0x7000, 0x7000, 90};
        case HapticType::Failure: return {0xA000, 0xC000, 140};
        case HapticType::LightImpact: return {0x2800, 0x4800, 30};
        case HapticType::MediumImpact: return {0x5800, 0x7800, 45};
        case HapticType::HeavyImpact: return {0xB000, 0xFFFF, 70};
        case HapticType::None: break;
    }
    return {0, 0, 0};
}

std::string UtcTimeText(double seconds) {
    // The fraction of a second is cut: 0.9 gives "1970-01-01T00:00:00Z". Such a text has 20
    // characters, so 32 bytes leave room.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Without a current engine the run counts as not headless, and Application is not asked.
bool Headless() { return Engine::HasCurrent() && Application::IsHeadless(); }
}  // namespace

DesktopSystemSdk::DesktopSystemSdk(const std::string& dataDirectory)
    : m_dataDirectory(dataDirectory), m_remoteValues(ReadRemoteConfig(AssetPath(REMOTE_CONFIG_ASSET))) {}

DesktopSystemSdk::~DesktopSystemSdk() { ReleaseHaptics(); }

std::string DesktopSystemSdk::FileUrl(const std::string& path) {
    static const char* HEX = "0123456789ABCDEF";
    std::string url = "file://";
    // The bytes must be unsigned: where char is signed, one from 0x80 up would be negative and
    // index outside HEX. A space (0x20) becomes "%20", the two bytes of an accented letter such as
    // C3 A9 become "%C3%A9".
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += HEX[c >> 4];
            url += HEX[c & 15];
        }
    }
    return url;
}

void DesktopSystemSdk::OpenUrl(const std::string& url) {
    if (Headless()) {
        Debug::Log("Not opening " + url + ": a headless run has no browser to show it in");
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) Debug::LogWarning("Could not open " + url + ": " + SDL_GetError());
}

void DesktopSystemSdk::Share(const ShareRequest& request) {
    // Logged before the headless check, so headless runs record the share as well.
    LogEvent("share");
    if (Headless()) {
        Debug::Log("Screenshot to share: " + request.filePath);
        return;
    }
    const std::string folder = std::filesystem::path(request.filePath).parent_path().string();
    // The two steps are independent: if the folder does not open, the path can still reach the
    // clipboard, and the log line tells which of them worked.
    const bool clipboard = SDL_SetClipboardText(request.filePath.c_str()) == 0;
    const bool opened = SDL_OpenURL(FileUrl(folder).c_str()) == 0;
    Debug::Log("Screenshot to share: " + request.filePath + (opened ? "; its folder is open" : "; its folder could not be opened") +
               (clipboard ? " and the path is on the clipboard" : ""));
}

// Returns whether m_controller can be used, looking for one at most every CONTROLLER_SCAN_INTERVAL
// seconds so that frequent haptics do not walk the device list each time. After a fruitless scan
// at 100.0 a call at 101.0 returns false at once, and one at 102.0 scans again.
bool DesktopSystemSdk::OpenController() {
    if (m_controller) return true;
    const double now = ServiceClock::NowSeconds();
    if (now < m_nextControllerScan) return false;
    m_nextControllerScan = now + CONTROLLER_SCAN_INTERVAL;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (!controller) continue;
        if (SDL_GameControllerHasRumble(controller)) {
            m_controller = controller;
            Debug::Log(std::string("Haptics on the game controller ") + (SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : ""));
            return true;
        }
        // A controller without rumble is of no use here; it is closed and the search goes on with
        // the next.
        SDL_GameControllerClose(controller);
    }
    return false;
}

void DesktopSystemSdk::InitializeHaptics() {
    // SDL counts subsystem starts, so a second start would need a second quit; the flag keeps them
    // paired.
    if (m_hapticsStarted || Headless()) return;
    m_hapticsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (m_hapticsStarted) OpenController();
}

void DesktopSystemSdk::TriggerHaptics(HapticType type) {
    if (!m_hapticsStarted || type == HapticType::None) return;
    // A handle outlives its unplugged device. It is dropped here, or OpenController would keep
    // returning true for it and a newly plugged controller would never be found.
    if (m_controller && !SDL_GameControllerGetAttached(m_controller)) {
        SDL_GameControllerClose(m_controller);
        m_controller = nullptr;
    }
    if (!OpenController()) return;
    const Rumble r = RumbleOf(type);
    SDL_GameControllerRumble(m_controller, r.low, r.high, r.milliseconds);
}

void DesktopSystemSdk::ReleaseHaptics() {
    // The controller is closed while its subsystem still runs. Clearing both members makes a
    // second call, such as the destructor's, do nothing.
    if (m_controller) SDL_GameControllerClose(m_controller);
    m_controller = nullptr;
    if (m_hapticsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_hapticsStarted = false;
}

void DesktopSystemSdk::InitializeSocial(std::function<void()> completion) {
    m_socialReady = true;
    if (completion) m_pending.push_back(std::move(completion));
}

void DesktopSystemSdk::CheckAnalyticsDependencies(std::function<void(AnalyticsStatus)> completion) {
    if (completion) m_pending.push_back([completion = std::move(completion)] { completion(AnalyticsStatus::Available); });
}

void DesktopSystemSdk::EnableAnalyticsCollection(bool enabled) {
    // Only the change from off to on starts a session; enabling twice in a row logs one event.
    if (enabled && !m_collecting) LogEvent("session_start");
    m_collecting = enabled;
}

std::string DesktopSystemSdk::RemoteConfigValue(const std::string& key) {
    // A value from the file wins over the default set by the game, even when it is an empty text.
    // A key in neither gives an empty string.
    if (auto found = m_remoteValues.find(key); found != m_remoteValues.end()) return found->second;
    if (auto found = m_remoteDefaults.find(key); found != m_remoteDefaults.end()) return found->second;
    return {};
}

// The key is left unnamed and does not reach the log.
void DesktopSystemSdk::StartUsageAnalytics(const std::string&, bool verbose) { LogEvent("usage_start", verbose ? "verbose" : ""); }

void DesktopSystemSdk::Tick() {
    // Most frames have nothing pending; a deque made for nothing would allocate every frame.
    if (m_pending.empty()) return;
    std::deque<std::function<void()>> now;
    // Swapping first lets a completion queue another one without changing the list being walked;
    // the new one runs at the next Tick.
    now.swap(m_pending);
    for (auto& completion : now) completion();
}

// A player who never touched the switch has no stored value and counts as allowing the log.
bool DesktopSystemSdk::AnalyticsAllowed() { return PreferenceStore::GetInt(ANALYTICS_KEY, 1) > 0; }
void DesktopSystemSdk::SetAnalyticsAllowed(bool allowed) { PreferenceStore::SetInt(ANALYTICS_KEY, allowed ? 1 : 0); }

void DesktopSystemSdk::LogEvent(const std::string& name, const std::string& detail) {
    if (!AnalyticsAllowed()) return;
    if (!m_analytics) m_analytics = std::make_unique<PlatformLogFile>(m_dataDirectory + ANALYTICS_FILE, ANALYTICS_MAX_BYTES);
    std::string line = UtcTimeText(ServiceClock::NowSeconds()) + " " + name;
    if (!detail.empty()) line += " " + detail;
    m_analytics->Write(Debug::Severity::Info, line);
}

std::map<std::string, std::string> DesktopSystemSdk::ReadRemoteConfig(const std::string& path) {
    std::map<std::string, std::string> values;
    const FileRead file = ReadWholeFile(path, REMOTE_CONFIG_MAX_BYTES);
    if (file.status == ReadStatus::Missing) return values;
    // An unreadable file or invalid JSON becomes a null value here, which is no object and so ends
    // in the same warning as a wrong shape. Only a missing file is silent.
    const nlohmann::json root = file.Ok() ? ParseJson(file.bytes).value_or(nlohmann::json()) : nlohmann::json();
    bool ok = root.is_object();
    // Iterators of a non-object have no keys, hence the guard on ok. The first value that is not a
    // string ends the loop and voids the rest: {"a":"1","b":2} yields nothing, not just "a".
    for (auto it = ok ? root.begin() : root.end(); ok && it != root.end(); ++it) {
        ok = it.value().is_string();
        if (ok) values[it.key()] = it.value().get<std::string>();
    }
    if (!ok) {
        Debug::LogWarning("Remote configuration defaults " + path + " are not one JSON object of texts; no remote values are used");
        values.clear();
    }
    return values;
}

}  // namespace Platform

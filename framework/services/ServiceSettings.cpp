/*
 * Reads JSON settings files and copies their values onto the service managers. The Apply methods
 * gather values in locals, let SettingsFile overwrite those the file names, add their own
 * cross-checks and ask Good; only then are the fields written, so a faulty file changes nothing.
 * Values a manager uses in its Initialize, such as the app key, the leaderboards and the channel
 * name, have to be applied before that call.
 */
#include "framework/services/ServiceSettings.h"

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "framework/core/Log.h"
#include "framework/services/ADManager.h"
#include "framework/services/NotificationManager.h"
#include "framework/services/PlatformService.h"
#include "framework/services/SystemConfigure.h"
#include "platform/core/AssetPath.h"
#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"

namespace Orvix {
namespace {
using Json = nlohmann::json;
constexpr uintmax_t MAX_SETTINGS_BYTES = 64 * 1024;

// One settings file: typed reads that keep the given default when a key is absent and remember
// the first fault, so a file is applied whole or not at all.
class SettingsFile {
public:
    SettingsFile(const std::string& path, const char* asset) : m_path(path.empty() ? Platform::AssetPath(asset) : path) {
        const Platform::FileRead file = Platform::ReadWholeFile(m_path, MAX_SETTINGS_BYTES);
        if (file.status == Platform::ReadStatus::Missing) {
            // A missing file is not a fault: nothing is logged, m_root stays null so reads find no
            // keys, and Good returns false.
            m_missing = true;
            return;
        }
        if (!file.Ok()) {
            Fail(file.reason);
            return;
        }
        std::string error;
        // Text that does not parse becomes a null value here, so the object test below covers both
        // broken JSON and valid JSON of another type, such as a list.
        m_root = Platform::ParseJson(file.bytes, &error).value_or(Json());
        if (!m_root.is_object()) Fail(error.empty() ? "not one JSON object" : "not one JSON object: " + error);
    }

    void Read(const char* key, std::string& out) {
        // The void cast gives both branches of the conditional the same type, as Fail returns
        // nothing.
        if (const Json* v = Find(key)) v->is_string() ? void(out = v->get<std::string>()) : Fail(std::string(key) + " is not a text");
    }
    void Read(const char* key, bool& out) {
        if (const Json* v = Find(key)) v->is_boolean() ? void(out = v->get<bool>()) : Fail(std::string(key) + " is not true or false");
    }
    void Read(const char* key, float& out, float low, float high) {
        const Json* v = Find(key);
        if (!v) return;
        // Both ends are allowed, and the value is compared as a double before it is narrowed, so
        // one too large for a float is rejected first. For 0 to 86400, 86400 passes and 86401 is a
        // fault.
        if (!v->is_number() || v->get<double>() < low || v->get<double>() > high) {
            return Fail(std::string(key) + " is not a number from " + std::to_string(low) + " to " + std::to_string(high));
        }
        out = v->get<float>();
    }
    void Read(const char* key, std::vector<std::string>& out) {
        const Json* v = Find(key);
        if (!v) return;
        std::vector<std::string> items;
        // A value that is not a list is replaced by an empty array, so the loop does nothing and
        // the check below reports it.
        for (const Json& item : v->is_array() ? *v : Json::array()) {
            if (!item.is_string()) break;
            items.push_back(item.get<std::string>());
        }
        // The loop stops at the first wrong item, which leaves the sizes unequal: ["a", 3, "b"]
        // collects 1 of 3 and fails. An empty list passes and replaces the default.
        if (!v->is_array() || items.size() != v->size()) return Fail(std::string(key) + " is not a list of texts");
        out = std::move(items);
    }
    void Read(const char* key, std::vector<int32_t>& out, int32_t low, int32_t high) {
        const Json* v = Find(key);
        if (!v) return;
        std::vector<int32_t> items;
        for (const Json& item : v->is_array() ? *v : Json::array()) {
            // A number written as 2.0 counts as floating point in nlohmann::json and is refused.
            // The range is tested on 64 bits, before the cast to int32_t could cut anything off.
            if (!item.is_number_integer() || item.get<int64_t>() < low || item.get<int64_t>() > high) break;
            items.push_back(static_cast<int32_t>(item.get<int64_t>()));
        }
        if (!v->is_array() || items.size() != v->size()) {
            return Fail(std::string(key) + " is not a list of whole numbers from " + std::to_string(low) + " to " + std::to_string(high));
        }
        out = std::move(items);
    }
    // The objects of a list, for reading each with its own SettingsFile-like view.
    const Json* List(const char* key) {
        const Json* v = Find(key);
        if (v && !v->is_array()) Fail(std::string(key) + " is not a list");
        // Null means absent or not a list; the second case has also left a fault. The pointer
        // leads into m_root and must not outlive this object.
        return v && v->is_array() ? v : nullptr;
    }

    void Fail(const std::string& fault) {
        // Later faults are dropped, so the log names the first one found.
        if (m_fault.empty()) m_fault = fault;
    }
    // True when the file may be applied; logs the fault once otherwise.
    bool Good() {
        if (m_missing) return false;
        if (m_fault.empty()) return true;
        Log::Error("Service settings " + m_path + " not used (" + m_fault + "); the built-in values stay");
        m_fault.clear();
        // Makes a second call return false without logging again, although the fault text is gone.
        m_missing = true;
        return false;
    }

private:
    const Json* Find(const char* key) const {
        if (!m_root.is_object()) return nullptr;
        auto found = m_root.find(key);
        return found == m_root.end() ? nullptr : &*found;
    }

    std::string m_path;
    Json m_root;
    std::string m_fault;
    bool m_missing = false;
};

}  // namespace

std::optional<Log::Level> ServiceSettings::ParseLogLevel(const std::string& name) {
    std::string upper = name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (Log::Level level : {Log::Level::Fatal, Log::Level::Error, Log::Level::Warn, Log::Level::Info, Log::Level::Trace}) {
        // Only the input is folded, so a match relies on LevelName giving uppercase names. Both
        // "warn" and "Warn" are compared as "WARN".
        if (upper == Log::LevelName(level)) return level;
    }
    return std::nullopt;
}

bool ServiceSettings::Apply(ADManager& ads, const std::string& path) {
    SettingsFile file(path, ADS);
    // An absent bannerPosition means bottom, whatever the manager holds, while absent app keys
    // keep its current ones.
    std::string androidKey = ads.m_androidAppKey, iosKey = ads.m_iosAppKey, position = "bottom";
    bool banner = ads.m_enableTopBanner;
    float interval = ads.m_interstitialIntervalSeconds, breakSeconds = 5.f;
    file.Read("androidAppKey", androidKey);
    file.Read("iosAppKey", iosKey);
    file.Read("enableBanner", banner);
    file.Read("bannerPosition", position);
    file.Read("interstitialIntervalSeconds", interval, 0.f, 86400.f);
    // Not stored here; it is read so that a bad value rejects the whole file. RewardBreakSeconds
    // fetches it.
    file.Read("rewardBreakSeconds", breakSeconds, 0.f, 600.f);
    if (position != "top" && position != "bottom") file.Fail("bannerPosition is neither \"top\" nor \"bottom\"");
    if (!file.Good()) return false;
    ads.m_androidAppKey = androidKey;
    ads.m_iosAppKey = iosKey;
    ads.m_enableTopBanner = banner;
    ads.m_bannerPosition = position == "top" ? Platform::BannerPosition::Top : Platform::BannerPosition::Bottom;
    ads.m_interstitialIntervalSeconds = interval;
    return true;
}

float ServiceSettings::RewardBreakSeconds(const std::string& path) {
    SettingsFile file(path, ADS);
    float seconds = 5.f;
    file.Read("rewardBreakSeconds", seconds, 0.f, 600.f);
    // Faults in the values of other keys do not matter here: a wrong bannerPosition makes Apply
    // refuse the file, yet this still returns the file's seconds.
    return file.Good() ? seconds : 5.f;
}

bool ServiceSettings::Apply(PlatformService& services, const std::string& path) {
    SettingsFile file(path, LEADERBOARDS);
    std::vector<PlatformService::Leaderboard> boards;
    if (const Json* list = file.List("leaderboards")) {
        for (const Json& item : *list) {
            PlatformService::Leaderboard board;
            // is_object comes first because value() throws on other types. An absent key gives
            // null, which is not a string, so it fails like a wrong type.
            const bool ok = item.is_object() && item.value("category", Json()).is_string() && item.value("androidId", Json()).is_string() &&
                            item.value("iosId", Json()).is_string();
            if (!ok) {
                file.Fail("a leaderboard lacks its category, androidId or iosId text");
                break;
            }
            board.m_category = item["category"].get<std::string>();
            board.m_androidId = item["androidId"].get<std::string>();
            board.m_iosId = item["iosId"].get<std::string>();
            boards.push_back(std::move(board));
        }
    }
    if (!file.Good()) return false;
    // Replaces the list as a whole instead of adding to it. A file without the key leaves it
    // empty.
    services.m_leaderBoards = std::move(boards);
    return true;
}

bool ServiceSettings::Apply(NotificationManager& notifications, const std::string& path) {
    SettingsFile file(path, NOTIFICATIONS);
    std::string channelName = notifications.m_channelName, titleId = notifications.m_titleId;
    std::vector<std::string> messageIds = notifications.m_messageIds;
    std::vector<int32_t> afterDays = notifications.m_afterDays;
    bool testMode = notifications.m_isTestMode;
    file.Read("channelName", channelName);
    file.Read("titleId", titleId);
    file.Read("messageIds", messageIds);
    file.Read("afterDays", afterDays, 0, 3650);
    file.Read("testMode", testMode);
    // Checked on the merged values: a file with days alone passes if the manager already has
    // messages.
    if (!afterDays.empty() && messageIds.empty()) file.Fail("has days but no messageIds");
    // Counted from NotificationManager::ID_BASE, 32 entries take the ids 100 to 131.
    if (afterDays.size() > 32) file.Fail("afterDays has more than 32 entries");
    if (!file.Good()) return false;
    notifications.m_channelName = channelName;
    notifications.m_titleId = titleId;
    notifications.m_messageIds = std::move(messageIds);
    notifications.m_afterDays = std::move(afterDays);
    notifications.m_isTestMode = testMode;
    return true;
}

bool ServiceSettings::Apply(SystemConfigure& system, const std::string& path) {
    SettingsFile file(path, SYSTEM);
    std::string level = Log::LevelName(system.m_logLevel);
    bool debug = system.m_isDebugMode;
    file.Read("debug", debug);
    file.Read("logLevel", level);
    // Pairs each key with the member it fills. The values list below keeps the same order, so
    // index i means the same setting in both.
    const struct {
        const char* key;
        std::string SystemConfigure::*field;
    } texts[] = {{"abTestGroup", &SystemConfigure::m_abTestGroup},
                 {"fanPageUrl", &SystemConfigure::m_fanPageUrl},
                 {"iosMarketUrl", &SystemConfigure::m_iosMarketUrl},
                 {"androidMarketUrl", &SystemConfigure::m_androidMarketUrl},
                 {"termsOfServiceEnUrl", &SystemConfigure::m_termsOfServiceEnUrl},
                 {"termsOfServiceKrUrl", &SystemConfigure::m_termsOfServiceKrUrl},
                 {"privacyPolicyEnUrl", &SystemConfigure::m_privacyPolocyEnUrl},
                 {"privacyPolicyKrUrl", &SystemConfigure::m_privacyPolocyKrUrl},
                 {"iosMoreGamesUrl", &SystemConfigure::m_iosMoreGamesUrl},
                 {"androidMoreGamesUrl", &SystemConfigure::m_androidMoreGamesUrl},
                 {"youtubeUrl", &SystemConfigure::m_youtubeUrl},
                 {"shareUrl", &SystemConfigure::m_shareUrl},
                 {"androidUsageAnalyticsKey", &SystemConfigure::m_androidUsageAnalyticsKey},
                 {"iosUsageAnalyticsKey", &SystemConfigure::m_iosUsageAnalyticsKey}};
    std::vector<std::string> values;
    for (const auto& t : texts) {
        values.push_back(system.*(t.field));
        file.Read(t.key, values.back());
    }
    const std::optional<Log::Level> parsed = ParseLogLevel(level);
    if (!parsed) file.Fail("logLevel is not one of Fatal, Error, Warn, Info, Trace");
    if (!file.Good()) return false;
    system.m_isDebugMode = debug;
    // parsed holds a value here: an empty one has called Fail, so Good returned false above.
    system.m_logLevel = *parsed;
    for (size_t i = 0; i < values.size(); ++i) system.*(texts[i].field) = values[i];
    // Comes after all the fields are written, so it meets the new values together.
    system.ApplyLaunchSettings();
    return true;
}

}  // namespace Orvix

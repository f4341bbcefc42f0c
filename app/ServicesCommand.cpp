// tavrin leaderboards: the leaderboards kept on this computer.
// tavrin analytics on|off|status: the player's switch for the local analytics log.
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "app/Registry.h"
#include "platform/core/Application.h"
#include "platform/core/HeadlessHost.h"
#include "platform/services/DesktopSystemSdk.h"
#include "platform/services/LocalGameServicesSdk.h"
#include "platform/services/LocalLeaderboards.h"
#include "platform/services/PreferenceStore.h"

namespace {

using namespace Tavrin::App;

// The player's data directory of these options, without running the game.
std::unique_ptr<Platform::HeadlessHost> DataHost(const GlobalOptions& options) {
    // Only the data directory is set and no frame is stepped. The caller keeps the returned host
    // alive while it works with paths and preferences, as both depend on the engine knowing that
    // directory.
    Platform::HeadlessConfig config;
    config.dataDir = options.dataDir;
    return std::make_unique<Platform::HeadlessHost>(config);
}

// Local time to the minute. With a four-digit year the text takes 16 characters and its
// terminator, well within the buffer.
std::string DateText(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

TAVRIN_COMMAND({"leaderboards", "Show the leaderboards kept on this computer", [](CLI::App& sub) -> Action {
    return [](const GlobalOptions& options) {
        auto host = DataHost(options);
        const std::string player = Platform::LocalGameServicesSdk::SystemUserName();
        // Joined without a separator, so FILE_NAME has to bring its own.
        Platform::LocalLeaderboards boards(Platform::Application::PersistentDataPath() + Platform::LocalLeaderboards::FILE_NAME);
        std::printf("%s\n", boards.Path().c_str());
        for (const char* id : {"Score", "Perfect", "CumulativeScore", "CumulativePerfect"}) {
            const int rank = boards.Rank(id, player);
            // A rank of 1 prints as "#1", zero or less as "not ranked". The temporary string lives
            // until printf returns, so its c_str() stays valid for the call.
            std::printf("%s (%s: %s)\n", id, player.c_str(), rank > 0 ? ("#" + std::to_string(rank)).c_str() : "not ranked");
            int place = 0;
            for (const Platform::LeaderboardEntry& e : boards.Entries(id)) {
                // Ten lines at most: the eleventh entry raises the place to 11 and stops. The
                // player's own rank is printed above even when it lies further down.
                if (++place > 10) break;
                std::printf("  %3d. %-20s %12lld  %s\n", place, e.name.c_str(), static_cast<long long>(e.score), DateText(e.time).c_str());
            }
        }
        return 0;
    };
}});

TAVRIN_COMMAND({"analytics", "Switch the local analytics log (analytics.log in the data directory) on or off", [](CLI::App& sub) -> Action {
    // The parser writes into this string after the setup function has returned, and the action
    // reads it later still, so the action shares ownership. Without an argument it stays "status".
    auto choice = std::make_shared<std::string>("status");
    sub.add_option("state", *choice, "on, off or status")->check(CLI::IsMember({"on", "off", "status"}));
    return [choice](const GlobalOptions& options) {
        auto host = DataHost(options);
        if (*choice != "status") {
            Platform::DesktopSystemSdk::SetAnalyticsAllowed(*choice == "on");
            // The switch counts only once it is stored: a failed save exits with 1 and prints no
            // state. Plain "status" writes nothing.
            if (!Platform::PreferenceStore::Save()) return 1;
        }
        // Shows the setting as read back, not the word that was typed.
        std::printf("analytics log %s: %s%s\n", Platform::DesktopSystemSdk::AnalyticsAllowed() ? "on" : "off",
                    Platform::Application::PersistentDataPath().c_str(), Platform::DesktopSystemSdk::ANALYTICS_FILE);
        return 0;
    };
}});

}  // namespace

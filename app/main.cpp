// tavrin: the game, its demos, and the player and translator tools.
#include <chrono>
#include <cstdio>
#include <map>

#include "app/Registry.h"
#include "app/Run.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/SystemConfigure.h"
#include "framework/table/TextTable.h"
#include "platform/runtime/Culture.h"
#include "platform/services/DeviceCountry.h"

using namespace Tavrin::App;

int main(int argc, char** argv) {
    CLI::App app{"Tavrin: drop the sliding block, stack the tower as high as you can.", "tavrin"};
    app.set_version_flag("--version", std::string("tavrin ") + TAVRIN_VERSION);

    GlobalOptions options;
    app.add_flag("--headless", options.headless, "Run without a window, GPU or sound card, at a fixed time step");
    app.add_option("--frames", options.frames, "Run this many frames, then exit 0")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", options.seed, "Seed of the random numbers, to replay a run exactly");
    app.add_option("--data-dir", options.dataDir, "Directory of the player's files (default: $XDG_DATA_HOME/tavrin)");
    std::string demoHelp = "Run a demo instead of the game:";
    for (const DemoEntry& d : Demos()) {
        if (d.name != "game") demoHelp += "\n  " + d.name + ": " + d.help;
    }
    app.add_option("--demo", options.demo, demoHelp);
    app.add_option("--lang", options.lang, "Language of the texts (en, ko, es, de, fr, it, ru, pt); default: the system's");
    app.add_option("--locale", options.locale, "Culture for numbers and dates (e.g. de-DE); default: the system's");
    app.add_flag("--autoplay", options.autoplay, "Let the bot play (with --headless: print one JSON line per round)");
    app.add_option("--rounds", options.rounds, "Rounds the bot plays")->check(CLI::PositiveNumber);
    app.add_option("--mix", options.autoplayMix, "The bot's drops as perfect,slight,far weights (e.g. 6,3,1)");
    app.add_flag("--frame-stats", options.frameStats,
                 "Time every frame (fixed 1/60 s game step, no pacing) and print median, p99, longest frame and peak memory");
    app.add_option("--screenshot", options.screenshot, "Save the last frame's picture as this PNG file (window only)");
    app.add_flag("--launch-time", options.launchTime,
                 "Print the wall clock at the first frame the lobby takes a press and the longest frame before it, then quit");
    app.add_option("--pictures", options.pictures,
                   "With --autoplay in a window: save the intro, lobby, round, continue and result screens as PNGs here");
    app.add_option("--quality", options.quality, "Graphics quality for this run (on, off); default: the player's option")
        ->check(CLI::IsMember({"on", "off"}));
    std::string country, logLevel;
    bool debug = false;
    app.add_option("--country", country, "Country the consent rules and pages go by (two letters, e.g. DE, KR); default: the system locale's")
        ->check(CLI::Validator([](std::string& code) { return Platform::DeviceCountry::IsKnown(code) ? std::string() : "not a country code: " + code; },
                               "XX"));
    app.add_flag("--debug", debug, "Debug mode: every log line, advertising in test mode, no music");
    app.add_option("--log-level", logLevel, "Least severe log lines written (fatal, error, warn, info, trace)")
        ->check(CLI::Validator([](std::string& name) { return Orvix::ServiceSettings::ParseLogLevel(name) ? std::string() : "not a log level: " + name; },
                               "LEVEL"));

    std::map<CLI::App*, Action> actions;
    for (const CommandEntry& c : Commands()) {
        CLI::App* sub = app.add_subcommand(c.name, c.help);
        actions[sub] = c.setup(*sub);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "tavrin: %s\n\n%s", e.what(), app.help().c_str());
        return 2;
    }
    // Overrides of the system's language and culture hold for every command and demo.
    if (!options.locale.empty() && !Platform::Culture::SetCurrent(options.locale)) {
        std::fprintf(stderr, "tavrin: unknown locale '%s'; using the system's\n", options.locale.c_str());
    }
    if (!options.lang.empty()) Orvix::Table::TextTable::SetLanguageOverride(options.lang);
    Platform::DeviceCountry::SetOverride(country);
    Orvix::SystemConfigure::SetLaunchOverrides(debug ? std::optional<bool>(true) : std::nullopt,
                                               logLevel.empty() ? std::nullopt : Orvix::ServiceSettings::ParseLogLevel(logLevel));
    if (options.seed != 0) {
        options.seedGiven = true;
    } else {
        options.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }

    for (auto& [sub, action] : actions) {
        if (sub->parsed()) return action(options);
    }
    const std::string wanted = options.demo.empty() ? "game" : options.demo;
    for (const DemoEntry& d : Demos()) {
        if (d.name == wanted) return d.run(options);
    }
    if (!options.demo.empty()) {
        std::fprintf(stderr, "tavrin: there is no demo '%s'\n\n%s", options.demo.c_str(), app.help().c_str());
        return 2;
    }
    // No game registered (a build without game/): an empty world, still a real window.
    return RunInHost(options, [](Platform::Engine&) {});
}

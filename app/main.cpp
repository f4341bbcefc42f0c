// tavrin: the game, its demos, and the player and translator tools.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "app/Registry.h"
#include "app/SafeAreaOption.h"
#include "app/Run.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/SystemConfigure.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "platform/runtime/Culture.h"
#include "platform/services/DeviceCountry.h"

using namespace Tavrin::App;

namespace {

// A whole number in [min, max] written as plain digits: CLI11's own checks print their range
// as a 309-digit double, and its conversion takes "1e5" or "-1" for numbers they are not.
CLI::Validator WholeNumber(uint64_t min, uint64_t max, const std::string& what) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::string range = std::to_string(min) + " to " + std::to_string(max);
            // Twenty characters is the length of the largest 64-bit number, 18446744073709551615.
            // Leading zeros count towards it, so a padded number of 21 digits is refused whatever
            // its value. An empty text fails here too, before any conversion.
            bool digits = !text.empty() && text.size() <= 20;
            for (char c : text) digits = digits && c >= '0' && c <= '9';
            // strtoull sets errno on overflow but does not clear it on success, so an ERANGE left
            // by an earlier call would reject a good number.
            errno = 0;
            // Twenty digits can still overflow: 99999999999999999999 passes the digit test, and
            // strtoull then returns the largest value with ERANGE. The bounds alone would let that
            // through for the seed, whose maximum is that very value.
            const unsigned long long value = digits ? std::strtoull(text.c_str(), nullptr, 10) : 0;
            if (!digits || errno == ERANGE || value < min || value > max) {
                return "'" + text + "' is not " + what + " (a whole number from " + range + ")";
            }
            // To CLI11 an empty string means the value passed; any other text is the error
            // message.
            return std::string();
        },
        "N");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tavrin: drop the sliding block, stack the tower as high as you can.", "tavrin"};
    app.set_version_flag("--version", std::string("tavrin ") + TAVRIN_VERSION);

    // CLI11 keeps references to these fields and writes them during the parse, so options has to
    // outlive it. The parsed values then go to whichever command or demo runs.
    GlobalOptions options;
    app.add_flag("--headless", options.headless, "Run without a window, GPU or sound card, at a fixed time step");
    app.add_option("--frames", options.frames, "Run this many frames, then exit")
        ->check(WholeNumber(0, INT32_MAX, "a number of frames"));
    // Zero is refused because it stands for "no seed given" once parsing is done.
    app.add_option("--seed", options.seed, "Seed of the random numbers, to replay a run exactly; default: a random one")
        ->check(WholeNumber(1, UINT64_MAX, "a seed"));
    app.add_option("--data-dir", options.dataDir, "Directory of the player's files (default: $XDG_DATA_HOME/tavrin)");
    std::string demoHelp = "Run a demo instead of the game:";
    // The help is built from the registered demos, so a new entry shows up without a change here.
    // The game is left out of the list because it is what runs without --demo.
    for (const DemoEntry& d : Demos()) {
        if (d.name != "game") demoHelp += "\n  " + d.name + ": " + d.help;
    }
    // The name has no check here. It is looked up after the parse, and only if no command was
    // given.
    app.add_option("--demo", options.demo, demoHelp);
    // An unknown language does not stop the program, so there is no check here: it is reported
    // after the parse and the system's language is used.
    app.add_option("--lang", options.lang, "Language of the texts (en, ko, es, de, fr, it, ru, pt); default: the system's");
    app.add_option("--locale", options.locale, "Culture for numbers and dates (e.g. de-DE); default: the system's")
        ->check(CLI::Validator(
            [](std::string& tag) { return Platform::Culture::Find(tag) ? std::string() : "'" + tag + "' is not a culture (e.g. de-DE, ko-KR)"; },
            "CULTURE"));
    app.add_flag("--autoplay", options.autoplay, "Let the bot play (with --headless: print one JSON line per round)");
    app.add_option("--rounds", options.rounds, "Rounds the bot plays")->check(WholeNumber(1, INT32_MAX, "a number of rounds"));
    app.add_option("--mix", options.autoplayMix, "The bot's drops as perfect,slight,far weights (e.g. 6,3,1)");
    app.add_flag("--frame-stats", options.frameStats,
                 "Time every frame (fixed 1/60 s game step, no pacing) and print median, p99, longest frame and peak memory");
    app.add_option("--frame-times", options.frameTimes, "With --frame-stats: write every frame's time in ms to this file, one a line");
    app.add_option("--screenshot", options.screenshot, "Save the last frame's picture as this PNG file (window only)");
    app.add_flag("--launch-time", options.launchTime,
                 "Print the wall clock at the first frame the lobby takes a press and the longest frame before it, then quit");
    app.add_option("--pictures", options.pictures,
                   "With --autoplay in a window: save the intro, lobby, round, continue and result screens as PNGs here");
    app.add_option("--quality", options.quality, "Graphics quality for this run (on, off); default: the player's option")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_option("--safe-area", options.safeArea,
                   "Screen edges the UI keeps clear, as on a phone: 'notch' or left,bottom,right,top in pixels (e.g. 0,34,0,44)")
        ->check(CLI::Validator(
            [](std::string& text) {
                return Tavrin::App::SafeAreaOption::Parse(text) ? std::string()
                                                                : "'" + text + "' is not 'notch' nor four whole numbers left,bottom,right,top";
            },
            "INSETS"));
    // These three are not part of the options handed to commands and demos; they are passed to
    // process-wide overrides before either runs.
    std::string country, logLevel;
    bool debug = false;
    app.add_option("--country", country, "Country the consent rules and pages go by (two letters, e.g. DE, KR); default: the system locale's")
        ->check(CLI::Validator([](std::string& code) { return Platform::DeviceCountry::IsKnown(code) ? std::string() : "not a country code: " + code; },
                               "XX"));
    app.add_flag("--debug", debug, "Debug mode: every log line, advertising in test mode, no music");
    app.add_option("--log-level", logLevel, "Least severe log lines written (fatal, error, warn, info, trace)")
        ->check(CLI::Validator([](std::string& name) { return Orvix::ServiceSettings::ParseLogLevel(name) ? std::string() : "not a log level: " + name; },
                               "LEVEL"));

    // Each setup adds the command's own arguments to its subcommand and returns the action to run
    // later. This has to be finished before the parse, or the parser would not know those
    // arguments.
    std::map<CLI::App*, Action> actions;
    for (const CommandEntry& c : Commands()) {
        CLI::App* sub = app.add_subcommand(c.name, c.help);
        actions[sub] = c.setup(*sub);
    }

    // The help and version requests are subclasses of ParseError, so they must be caught before
    // it. Otherwise --help would be reported as a mistake and end with code 2 instead of printing
    // the help and ending with 0.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line: what was wrong and where to look; the whole help would bury it.
        std::fprintf(stderr, "tavrin: %s; see 'tavrin --help'\n", e.what());
        return 2;
    }
    // Overrides of the system's language and culture hold for every command and demo.
    if (!options.locale.empty()) Platform::Culture::SetCurrent(options.locale);
    if (!options.lang.empty()) {
        const std::vector<std::string>& codes = Orvix::Table::TextTableFile::LanguageCodes();
        // For example, --lang xx prints the warning with the list of codes, and the run goes on.
        // The field is then emptied, so that code reading the options later does not see a
        // language that has no texts.
        if (std::find(codes.begin(), codes.end(), options.lang) != codes.end()) {
            Orvix::Table::TextTable::SetLanguageOverride(options.lang);
        } else {
            std::string list;
            for (const std::string& code : codes) list += (list.empty() ? "" : ", ") + code;
            std::fprintf(stderr, "tavrin: there are no texts in '%s' (the languages are %s); using the system's language\n",
                         options.lang.c_str(), list.c_str());
            options.lang.clear();
        }
    }
    Platform::DeviceCountry::SetOverride(country);
    // Without --debug the override is empty rather than false, which keeps "not given" apart from
    // "off". Likewise, a missing log level is passed as empty and never reaches the parser.
    Orvix::SystemConfigure::SetLaunchOverrides(debug ? std::optional<bool>(true) : std::nullopt,
                                               logLevel.empty() ? std::nullopt : Orvix::ServiceSettings::ParseLogLevel(logLevel));
    if (options.seed != 0) {
        options.seedGiven = true;
    } else {
        // The clock's tick count differs from one start to the next, so runs without --seed vary.
        // seedGiven is not set here, which lets later code tell this seed from one the player
        // chose.
        options.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }

    // A parsed command wins over --demo: its result becomes the exit code and the demo name is not
    // looked at.
    for (auto& [sub, action] : actions) {
        if (sub->parsed()) return action(options);
    }
    // The game is an ordinary entry of the demo list, so --demo game and no --demo find the same
    // entry. They differ only when it is not registered: the explicit name is an error, while the
    // bare start goes on to the empty world.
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

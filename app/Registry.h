#pragma once
// Sub-commands ("tavrin profile show") and demos ("tavrin --demo render") register themselves
// from their own source file in app/, so adding one never touches main.cpp.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tavrin::App {

// Options every run shares, filled by main.cpp before any command or demo runs.
struct GlobalOptions {
    bool headless = false;
    int frames = -1;          // run this many frames then exit 0; -1 runs until quit
    uint64_t seed = 0;        // 0 picks a seed from the clock
    bool seedGiven = false;
    std::string dataDir;      // empty: the platform's application data directory
    std::string demo;
    std::string lang;         // overrides the system language when set
    std::string locale;       // overrides the formatting culture when set
    bool autoplay = false;
    int rounds = 1;
    std::string autoplayMix;  // see the autoplay bot
    // Measure the run: every frame's time, then median, p99, the longest frames and peak memory
    // on stdout. The game advances a fixed 1/60 s per frame and the window is not paced, so runs
    // on different machines play the same frames.
    bool frameStats = false;
    std::string frameTimes;  // with --frame-stats: every frame's time, one a line, to this file
    std::string screenshot;   // PNG of the last frame's picture (window only)
    std::string quality;      // "on" or "off" for this run only; empty: the player's option
    std::string safeArea;     // insets the UI keeps clear: "notch" or "left,bottom,right,top" pixels
    // Print the wall clock (ns since 1970) at the first frame the lobby takes a press, and the
    // longest frame before it, then quit: the launch figure.
    bool launchTime = false;
    std::string pictures;     // the game's screens as PNGs into this directory (window, with --autoplay)
};

// Returns the process exit code.
using Action = std::function<int(const GlobalOptions&)>;

struct CommandEntry {
    std::string name;
    std::string help;
    // Declares the sub-command's options on `sub`; returns what to run when it is chosen.
    std::function<Action(CLI::App& sub)> setup;
};

struct DemoEntry {
    std::string name;
    std::string help;
    Action run;
};

std::vector<CommandEntry>& Commands();
std::vector<DemoEntry>& Demos();

struct Registrar {
    Registrar(CommandEntry entry) { Commands().push_back(std::move(entry)); }
    Registrar(DemoEntry entry) { Demos().push_back(std::move(entry)); }
};

}  // namespace Tavrin::App

#define TAVRIN_REGISTRY_CAT2(a, b) a##b
#define TAVRIN_REGISTRY_CAT(a, b) TAVRIN_REGISTRY_CAT2(a, b)
// TAVRIN_COMMAND({"profile", "Inspect or repair the player profile", [](CLI::App& sub) { ...; return action; }});
#define TAVRIN_COMMAND(...) \
    static ::Tavrin::App::Registrar TAVRIN_REGISTRY_CAT(s_command_, __LINE__){::Tavrin::App::CommandEntry __VA_ARGS__}
// TAVRIN_DEMO({"render", "A tower of boxes under physics", [](const GlobalOptions& o) { ...; return 0; }});
#define TAVRIN_DEMO(...) \
    static ::Tavrin::App::Registrar TAVRIN_REGISTRY_CAT(s_demo_, __LINE__){::Tavrin::App::DemoEntry __VA_ARGS__}

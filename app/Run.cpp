#include "app/Run.h"

#include <cstdio>

#include "platform/core/Application.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/WindowHost.h"
#include "platform/services/PlatformLogFile.h"

namespace Tavrin::App {
namespace {
// The log file lives in the data directory, so it can only start once the engine knows it.
struct LogFileScope {
    LogFileScope() { Platform::PlatformLogFile::Install(Platform::Application::PersistentDataPath()); }
    ~LogFileScope() { Platform::PlatformLogFile::Uninstall(); }
};
}  // namespace

std::vector<CommandEntry>& Commands() {
    static std::vector<CommandEntry> s_commands;
    return s_commands;
}

std::vector<DemoEntry>& Demos() {
    static std::vector<DemoEntry> s_demos;
    return s_demos;
}

int RunInHost(const GlobalOptions& options, const std::function<void(Platform::Engine&)>& setup,
              const std::function<void(Platform::Engine&)>& everyFrame) {
    if (options.headless) {
        Platform::HeadlessConfig config;
        config.seed = options.seed;
        config.dataDir = options.dataDir;
        Platform::HeadlessHost host(config);
        LogFileScope logFile;
        setup(host.GetEngine());
        for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            if (host.Step(1) == 0) break;
            if (everyFrame) everyFrame(host.GetEngine());
        }
        return 0;
    }
    Platform::WindowConfig config;
    config.seed = options.seed;
    config.dataDir = options.dataDir;
    Platform::WindowHost host(config);
    if (!host.Ok()) {
        std::fprintf(stderr, "tavrin: %s\n  (no display? run with --headless)\n", host.Error().c_str());
        return 1;
    }
    LogFileScope logFile;
    setup(host.GetEngine());
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (!host.RunFrame()) break;
        if (everyFrame) everyFrame(host.GetEngine());
    }
    return 0;
}

}  // namespace Tavrin::App

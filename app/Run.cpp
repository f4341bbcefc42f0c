#include "app/Run.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "app/SafeAreaOption.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/FrameStats.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/WindowHost.h"
#include "platform/render/ScreenCapture.h"
#include "platform/services/PlatformLogFile.h"
#include "platform/services/SaveFailures.h"

namespace Tavrin::App {
namespace {
// The libraries shut down in order at the end of a run: the game's objects (and every sound
// source with them), the sound device once its opening worker is done, then the host's window,
// the other subsystems and SDL itself. Anything SDL still holds is then given back, so a
// sanitizer run sees no leak of ours at exit.
struct WindowShutdown {
    Platform::WindowHost& host;
    ~WindowShutdown() {
        host.ReleaseEngine();
        Platform::AudioSystem::CloseDevice();
    }
};
// Once the host is gone: the sound device if a headless run opened its silent one, then SDL
// when no subsystem is left.
struct LibraryShutdown {
    ~LibraryShutdown() {
        Platform::AudioSystem::CloseDevice();
        if (SDL_WasInit(0) == 0) SDL_Quit();
    }
};

// The log file lives in the data directory, so it can only start once the engine knows it.
struct LogFileScope {
    LogFileScope() { Platform::PlatformLogFile::Install(Platform::Application::PersistentDataPath()); }
    ~LogFileScope() { Platform::PlatformLogFile::Uninstall(); }
};

constexpr double MEASURED_FRAME_SECONDS = 1.0 / 60.0;
// Frames named in a line of slow ones.
constexpr size_t NAMED_FRAMES = 8;

int s_measuredFrames = 0;     // frames timed so far in this run
int s_firstInteractive = -1;  // the frame MarkFirstInteractiveFrame named

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void PrintFrames(const Platform::FrameStats& stats, const std::vector<int>& frames) {
    for (const int frame : frames) std::printf(" %d (%.1f ms)", frame, stats.Milliseconds(frame));
    std::printf("\n");
}

// Times each frame when --frame-stats asks, and prints the summary at the end.
class FrameClock {
public:
    explicit FrameClock(const GlobalOptions& options)
        : m_on(options.frameStats),
          m_cpuOn(m_on && !options.headless),
          m_timesFile(options.frameTimes),
          m_stats(ExpectedFrames(options)),
          m_cpu(m_cpuOn ? ExpectedFrames(options) : 0) {
        m_quarter = options.frames >= 4 ? static_cast<size_t>(options.frames / 4) : 0;
        s_measuredFrames = 0;
        s_firstInteractive = -1;
    }
    void Start() {
        if (!m_on) return;
        m_start = std::chrono::steady_clock::now();
        if (m_cpuOn) m_cpuStart = ThreadCpuSeconds();
    }
    void Stop() {
        if (!m_on) return;
        m_stats.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count());
        if (m_cpuOn) m_cpu.Add(ThreadCpuSeconds() - m_cpuStart);
        s_measuredFrames = static_cast<int>(m_stats.Count());
        // The peak at each quarter of the run tells growth over a long run from the start-up peak.
        if (m_quarter > 0 && m_stats.Count() % m_quarter == 0 && m_quarters < 4) {
            m_quarterPeaks[m_quarters++] = Platform::FrameStats::PeakResidentMiB();
        }
    }
    void Print(bool window) const {
        if (!m_on) return;
        const Platform::FrameStatsSummary s = m_stats.Summarise();
        const double peak = Platform::FrameStats::PeakResidentMiB();
        std::printf("frame-stats %s: %d frames in %.2f s (%.0f frames/s)\n", window ? "window" : "headless", s.frames,
                    s.totalSeconds, s.totalSeconds > 0.0 ? s.frames / s.totalSeconds : 0.0);
        std::printf("frame-stats median %.3f ms  p99 %.3f ms  longest %.3f ms (frame %d)\n", s.medianMs, s.p99Ms, s.longestMs,
                    s.longestFrame);
        std::printf("frame-stats after the first frame: longest %.3f ms (frame %d), %d frames over %.0f ms\n",
                    s.longestAfterFirstMs, s.longestAfterFirstFrame, s.framesOverLimitAfterFirst,
                    Platform::FrameStats::HITCH_LIMIT_MS);
        if (const std::vector<int> slow = m_stats.SlowFrames(NAMED_FRAMES); !slow.empty()) {
            std::printf("frame-stats frames over %.0f ms:", Platform::FrameStats::HITCH_LIMIT_MS);
            PrintFrames(m_stats, slow);
        }
        const Platform::FrameStatsHitches h = m_stats.Hitches(std::max(s_firstInteractive, 0));
        std::printf("frame-stats after the first interactive frame (%d): longest %.3f ms (frame %d), %d frames over %.0f ms, "
                    "%d over twice the median (%.1f ms)",
                    h.firstInteractive, h.longestMs, h.longestFrame, h.overLimit, Platform::FrameStats::HITCH_LIMIT_MS,
                    h.overTwiceMedian, h.twiceMedianMs);
        if (h.overTwiceMedian > 0) std::printf(":");
        PrintFrames(m_stats, m_stats.FramesOver(h.twiceMedianMs, h.firstInteractive + 1, NAMED_FRAMES));
        // The game's own thread: what load from other processes inflates least, and where the
        // driver builds its code, so a first-time hitch stands out here even on a busy machine.
        // Not headless: there a frame takes microseconds, and reading the thread's clock is a
        // system call that took an eighth of each.
        if (m_cpuOn) PrintCpu(h.firstInteractive);
        std::printf("frame-stats peak RSS %.1f MiB", peak);
        if (m_quarters == 4) {
            std::printf(" (by quarters of the run: %.1f / %.1f / %.1f / %.1f MiB)", m_quarterPeaks[0], m_quarterPeaks[1],
                        m_quarterPeaks[2], m_quarterPeaks[3]);
        }
        std::printf("\n");
        std::fflush(stdout);
        WriteTimes();
    }

private:
    void PrintCpu(int firstInteractive) const {
        const Platform::FrameStatsHitches c = m_cpu.Hitches(firstInteractive);
        std::printf("frame-stats main thread CPU after the first interactive frame: median %.3f ms, longest %.3f ms (frame %d), "
                    "%d over twice the median",
                    c.twiceMedianMs / 2.0, c.longestMs, c.longestFrame, c.overTwiceMedian);
        if (c.overTwiceMedian > 0) std::printf(":");
        PrintFrames(m_cpu, m_cpu.FramesOver(c.twiceMedianMs, c.firstInteractive + 1, NAMED_FRAMES));
    }
    static size_t ExpectedFrames(const GlobalOptions& options) {
        if (!options.frameStats) return 0;
        return options.frames > 0 ? static_cast<size_t>(options.frames) : size_t{1} << 20;
    }
    void WriteTimes() const {
        if (m_timesFile.empty()) return;
        std::FILE* f = std::fopen(m_timesFile.c_str(), "w");
        if (!f) {
            std::fprintf(stderr, "tavrin: the frame times could not be written to '%s'\n", m_timesFile.c_str());
            return;
        }
        // Wall time, and the main thread's CPU time where it was taken.
        for (int i = 0; i < static_cast<int>(m_stats.Count()); ++i) {
            if (m_cpuOn) {
                std::fprintf(f, "%.3f %.3f\n", m_stats.Milliseconds(i), m_cpu.Milliseconds(i));
            } else {
                std::fprintf(f, "%.3f\n", m_stats.Milliseconds(i));
            }
        }
        std::fclose(f);
    }

    bool m_on;
    bool m_cpuOn;  // the main thread's CPU time is taken per frame
    std::string m_timesFile;
    Platform::FrameStats m_stats;
    Platform::FrameStats m_cpu;  // the main thread's CPU time of each frame
    size_t m_quarter = 0;
    int m_quarters = 0;
    double m_quarterPeaks[4] = {};
    std::chrono::steady_clock::time_point m_start;
    double m_cpuStart = 0.0;
};
void ApplySafeArea(const GlobalOptions& options, Platform::Engine& engine) {
    if (options.safeArea.empty()) return;
    if (const auto area = Tavrin::App::SafeAreaOption::Parse(options.safeArea)) area->Apply(engine);
}
}  // namespace

void MarkFirstInteractiveFrame() {
    if (s_firstInteractive < 0) s_firstInteractive = s_measuredFrames;
}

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
    FrameClock clock(options);
    if (options.headless) {
        Platform::HeadlessConfig config;
        config.seed = options.seed;
        config.dataDir = options.dataDir;
        LibraryShutdown libraries;  // after the host is gone
        Platform::HeadlessHost host(config);
        LogFileScope logFile;
        ApplySafeArea(options, host.GetEngine());
        setup(host.GetEngine());
        for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            clock.Start();
            if (host.Step(1) == 0) break;
            if (everyFrame) everyFrame(host.GetEngine());
            clock.Stop();
        }
        clock.Print(false);
        // A bot or script cannot see a message box: a save of the player's files that failed
        // makes the run fail (the reason went to standard error when it happened).
        return Platform::SaveFailures::FailureCount() > 0 ? HEADLESS_SAVE_FAILED : 0;
    }
    Platform::WindowConfig config;
    config.seed = options.seed;
    config.dataDir = options.dataDir;
    if (options.frameStats || !options.screenshot.empty() || !options.pictures.empty()) {
        config.vsync = false;
        config.fixedFrameSeconds = MEASURED_FRAME_SECONDS;
    }
    LibraryShutdown libraries;  // after the host is gone
    Platform::WindowHost host(config);
    if (!host.Ok()) {
        std::fprintf(stderr, "tavrin: %s\n  (no display? run with --headless)\n", host.Error().c_str());
        return 1;
    }
    LogFileScope logFile;
    WindowShutdown shutdown{host};  // before the host and the log file are gone
    Platform::AudioSystem::OpenDeviceSoon();
    ApplySafeArea(options, host.GetEngine());
    setup(host.GetEngine());
    bool captured = false;
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (!options.screenshot.empty() && frame + 1 == options.frames) {
            // The capture's read-back and encoding are not the game's: that frame is not timed.
            captured = true;
            Platform::ScreenCapture::CapturePng(options.screenshot, [path = options.screenshot](bool ok) {
                if (!ok) std::fprintf(stderr, "tavrin: the screenshot '%s' could not be written\n", path.c_str());
            });
            if (!host.RunFrame()) break;
            if (everyFrame) everyFrame(host.GetEngine());
            continue;
        }
        clock.Start();
        if (!host.RunFrame()) break;
        if (everyFrame) everyFrame(host.GetEngine());
        clock.Stop();
    }
    if (!options.screenshot.empty() && !captured) {
        std::fprintf(stderr, "tavrin: --screenshot needs --frames, to know which frame is the last\n");
    }
    clock.Print(true);
    return 0;
}

}  // namespace Tavrin::App

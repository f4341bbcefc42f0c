#pragma once
// The desktop host: an SDL2 window of phone proportions with an OpenGL context, vsync, and SDL's
// mouse, keyboard and touch events turned into the engine's input. Focus loss pauses. Where the
// display gives no vsync, a timer holds the game's frame rate, 60 until the game sets one.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Engine.h"

struct SDL_Window;

namespace Platform {

struct WindowConfig {
    std::string title = "Tavrin";
    int width = 450;   // window points; the drawable may be larger on high-DPI screens
    int height = 800;
    std::string dataDir;
    uint64_t seed = 1;
    bool vsync = true;
    // When > 0 every frame advances the game by exactly this much and frames are not paced:
    // measured runs then play the same frames however fast the machine draws them.
    double fixedFrameSeconds = 0.0;
};

// The frame rate held without vsync while the game has set none: waits counted in frames are
// meant at this rate.
constexpr int DEFAULT_FRAME_RATE = 60;

// Sleeps each frame to the end of its time slot. The slots run on from one another, so early and
// late frames even out; a frame more than one slot late starts the count afresh rather than
// being caught up with a burst of short frames.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // The time to sleep until after a frame that ended at `now`, at `framesPerSecond`.
    Clock::time_point Deadline(Clock::time_point now, int framesPerSecond);
    void Reset() { m_slotEnd = Clock::time_point(); }

private:
    Clock::time_point m_slotEnd;
};

class WindowHost {
public:
    // Opens the window; Ok() says whether that worked and Error() why not.
    explicit WindowHost(const WindowConfig& config = {});
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    bool Ok() const { return m_window != nullptr; }
    const std::string& Error() const { return m_error; }
    Engine& GetEngine() { return *m_engine; }
    // Destroys the game's objects and systems while the window and its context still exist, so
    // libraries they used (the sound device) can be closed before the window and SDL are.
    // The destructor does it when nobody did; no frame may run after it.
    void ReleaseEngine() { m_engine.reset(); }
    SDL_Window* Window() const { return m_window; }

    // Runs until the window closes, the game quits, or `frames` frames have run (-1: no limit).
    // Returns the number of frames run.
    int Run(int frames = -1);
    // One frame: events, the engine's frame, the buffer swap. False once the host should stop.
    bool RunFrame();
    // The display syncs buffer swaps to its refresh.
    bool HasVsync() const { return m_vsync; }

private:
    void PollEvents();

    WindowConfig m_config;
    std::unique_ptr<Engine> m_engine;
    SDL_Window* m_window = nullptr;
    void* m_glContext = nullptr;
    std::string m_error;
    uint64_t m_lastCounter = 0;
    bool m_closeRequested = false;
    bool m_vsync = false;
    FramePacer m_pacer;
};

}  // namespace Platform

#pragma once
// The desktop host: an SDL2 window of phone proportions with an OpenGL context, vsync, and SDL's
// mouse, keyboard and touch events turned into the engine's input. Focus loss pauses.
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
    SDL_Window* Window() const { return m_window; }

    // Runs until the window closes, the game quits, or `frames` frames have run (-1: no limit).
    // Returns the number of frames run.
    int Run(int frames = -1);
    // One frame: events, the engine's frame, the buffer swap. False once the host should stop.
    bool RunFrame();

private:
    void PollEvents();

    WindowConfig m_config;
    std::unique_ptr<Engine> m_engine;
    SDL_Window* m_window = nullptr;
    void* m_glContext = nullptr;
    std::string m_error;
    uint64_t m_lastCounter = 0;
    bool m_closeRequested = false;
};

}  // namespace Platform

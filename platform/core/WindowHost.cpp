/*
 * Runs the engine in an SDL window with an OpenGL context. The constructor creates the engine,
 * then the window and context; if that fails, it leaves an error text and no window, and RunFrame
 * returns false. Each frame that goes ahead queues pending input, measures the time step, clears
 * the back buffer, runs the engine, swaps and, if needed, sleeps until the pacer's deadline.
 * Window, context and engine must be torn down in the destructor's order.
 */
#include "platform/core/WindowHost.h"

#include <SDL.h>

#include <thread>

#include "platform/core/Debug.h"
#include "platform/core/Random.h"

namespace Platform {
namespace {
// Maps physical key positions, not the characters of the current layout. The range cases rely on
// Key listing A to Z, Alpha1 to Alpha9 and F1 to F12 in unbroken order, as SDL does. SDL places 0
// after 9, so it gets its own case.
Key KeyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Alpha1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the device back key
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        default: return Key::Unknown;
    }
}

using GlClearColor = void (*)(float, float, float, float);
using GlClear = void (*)(unsigned int);
using GlViewport = void (*)(int, int, int, int);
constexpr unsigned int GL_COLOR_AND_DEPTH = 0x00004000 | 0x00000100;
}  // namespace

// Returns when the current frame should end and moves the schedule on by one slot. At 50 frames
// per second a slot is 20 ms: a first call at 0 returns 0, a call at 12 returns 20, and a call at
// 45 returns 40, which is already past, so lost time is caught up. The next slot ends at 60; a
// call at 90 is over one slot late, so the schedule restarts there instead of rushing several
// frames. The rate must be above zero.
FramePacer::Clock::time_point FramePacer::Deadline(Clock::time_point now, int framesPerSecond) {
    const auto slot = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    if (m_slotEnd == Clock::time_point() || now > m_slotEnd + slot) m_slotEnd = now;
    const Clock::time_point deadline = m_slotEnd;
    m_slotEnd += slot;
    return deadline;
}

WindowHost::WindowHost(const WindowConfig& config) : m_config(config) {
    EngineConfig engineConfig;
    engineConfig.dataDir = config.dataDir;
    engineConfig.headless = false;
    engineConfig.screenWidth = config.width;
    engineConfig.screenHeight = config.height;
    m_engine = std::make_unique<Engine>(engineConfig);
    Random::Seed(config.seed);

    // Set before the video system starts, since SDL reads this hint when it initialises video.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        m_error = std::string("cannot start the video system: ") + SDL_GetError();
        return;
    }
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Desktop GL 3.3 core first; OpenGL ES 3.0 where that is all there is.
    struct Attempt {
        int profile, major, minor;
        bool es;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
    // SDL applies the GL attributes when it creates the window, so each attempt needs a new window
    // as well as a new context.
    for (const Attempt& a : attempts) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        m_window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                    config.height, flags);
        if (!m_window) continue;
        m_glContext = SDL_GL_CreateContext(m_window);
        if (m_glContext) {
            m_engine->SetGraphicsIsES(a.es);
            break;
        }
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (!m_window) {
        m_error = std::string("cannot open a window with OpenGL 3.3 or OpenGL ES 3.0: ") + SDL_GetError();
        // The destructor shuts the subsystems down only when there is a window, so this path has
        // to do it here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    SDL_GL_MakeCurrent(m_window, m_glContext);
    // A successful request is not enough: the interval is read back, and a zero means the swap
    // will not wait.
    m_vsync = config.vsync && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
    if (config.vsync && !m_vsync) Debug::LogWarning("No vertical sync on this display; frames are paced by a timer");
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    // On high-density displays the drawable has more pixels than the window size asked for, and
    // the engine works in pixels.
    m_engine->SetScreenSize(w, h);
    m_engine->SetHasGraphics(true);
    // Timing starts here so that the first frame's step leaves out the time spent opening the
    // window.
    m_lastCounter = SDL_GetPerformanceCounter();
}

WindowHost::~WindowHost() {
    ReleaseEngine();  // objects and systems release their GL resources while the context exists
    if (m_glContext) SDL_GL_DeleteContext(m_glContext);
    if (m_window) {
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    // The last subsystem out shuts SDL itself down: without SDL_Quit its own bookkeeping (hints,
    // the event watchers, the video driver list) stays allocated to the end of the process.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

// Translates SDL events into engine input. Inside the switch, break leads to Queue at the bottom,
// while continue drops the event and fetches the next one.
void WindowHost::PollEvents() {
    InputState& input = m_engine->GetInput();
    int windowW = 1, windowH = 1, drawW = 1, drawH = 1;
    SDL_GetWindowSize(m_window, &windowW, &windowH);
    SDL_GL_GetDrawableSize(m_window, &drawW, &drawH);
    const float sx = static_cast<float>(drawW) / static_cast<float>(windowW > 0 ? windowW : 1);
    const float sy = static_cast<float>(drawH) / static_cast<float>(windowH > 0 ? windowH : 1);
    // Converts window units with y down to pixels with y up. With an 800x600 window and a
    // 1600x1200 drawable, the mouse at (100, 50) becomes (200, 1100).
    auto pixel = [&](int x, int y) { return Vector2(static_cast<float>(x) * sx, static_cast<float>(drawH) - static_cast<float>(y) * sy); };

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        InputEvent e{InputEvent::Kind::PointerMove};
        switch (ev.type) {
            case SDL_QUIT: m_closeRequested = true; continue;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button != SDL_BUTTON_LEFT) continue;
                e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
                e.position = pixel(ev.button.x, ev.button.y);
                break;
            case SDL_MOUSEMOTION: e.position = pixel(ev.motion.x, ev.motion.y); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                e.kind = ev.type == SDL_FINGERDOWN   ? InputEvent::Kind::TouchDown
                         : ev.type == SDL_FINGERUP ? InputEvent::Kind::TouchUp
                                                   : InputEvent::Kind::TouchMove;
                e.fingerId = static_cast<int64_t>(ev.tfinger.fingerId);
                // SDL gives finger positions as fractions of the window, so they scale by the
                // drawable size directly; y is flipped as for the mouse.
                e.position = Vector2(ev.tfinger.x * static_cast<float>(drawW), (1.f - ev.tfinger.y) * static_cast<float>(drawH));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped, so a held key queues a single KeyDown.
                if (ev.key.repeat) continue;
                e.kind = ev.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                e.key = KeyFromScancode(ev.key.keysym.scancode);
                if (e.key == Key::Unknown) continue;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    e.kind = InputEvent::Kind::Focus;
                    e.focused = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    break;
                }
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GL_GetDrawableSize(m_window, &drawW, &drawH);
                    m_engine->SetScreenSize(drawW, drawH);
                }
                continue;
            // On mobile, going to the background and coming back are reported to the game as
            // losing and gaining focus.
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                e.kind = InputEvent::Kind::Focus;
                e.focused = ev.type == SDL_APP_DIDENTERFOREGROUND;
                break;
            default: continue;
        }
        input.Queue(e);
    }
}

bool WindowHost::RunFrame() {
    if (!m_window) return false;
    PollEvents();
    // Checked after polling, so a close request stops the loop before another frame is run.
    if (m_closeRequested || m_engine->QuitRequested()) return false;
    const uint64_t now = SDL_GetPerformanceCounter();
    const double measured = static_cast<double>(now - m_lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    // A positive fixed step replaces the measured time, making the game's time step independent of
    // how fast frames really run.
    const double delta = m_config.fixedFrameSeconds > 0.0 ? m_config.fixedFrameSeconds : measured;
    m_lastCounter = now;

    // A clear of our own, so the window is clean even before anything draws into it.
    static auto clearColor = reinterpret_cast<GlClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    // The lookups happen once, on the first frame, when the constructor has already made the
    // context current. Calls whose function was not found are skipped.
    static auto clear = reinterpret_cast<GlClear>(SDL_GL_GetProcAddress("glClear"));
    static auto viewport = reinterpret_cast<GlViewport>(SDL_GL_GetProcAddress("glViewport"));
    if (viewport) viewport(0, 0, m_engine->ScreenWidth(), m_engine->ScreenHeight());
    if (clearColor && clear) {
        clearColor(0.08f, 0.09f, 0.12f, 1.f);
        clear(GL_COLOR_AND_DEPTH);
    }
    m_engine->Frame(delta);
    SDL_GL_SwapWindow(m_window);

    // With vsync the swap waits for the display; without, a timer holds the game's rate. Measured
    // runs at a fixed game step are not paced at all.
    const int target = m_engine->TargetFrameRate() > 0 ? m_engine->TargetFrameRate() : (m_vsync ? 0 : DEFAULT_FRAME_RATE);
    // A rate set on the engine applies even with vsync on; a target of 0 leaves the pace to the
    // swap.
    if (target > 0 && m_config.fixedFrameSeconds <= 0.0) {
        std::this_thread::sleep_until(m_pacer.Deadline(FramePacer::Clock::now(), target));
    } else {
        m_pacer.Reset();
    }
    return !m_engine->QuitRequested();
}

// Runs up to the given number of frames, or until quitting when it is negative. Only frames after
// which RunFrame returns true are counted, so the frame in which the game asks to quit is shown
// but not included.
int WindowHost::Run(int frames) {
    int run = 0;
    while ((frames < 0 || run < frames) && RunFrame()) ++run;
    return run;
}

}  // namespace Platform

#pragma once
// Pointer, touch and key state of the current frame. Positions are in pixels with the origin at
// the bottom left of the screen. Edges (down, up) hold for exactly one frame.
#include <array>
#include <bitset>
#include <cstdint>

#include "platform/core/Math.h"

namespace Platform {

enum class Key : uint16_t {
    Unknown,
    Space, Return, Escape, LeftShift, RightShift, LeftControl, RightControl, Tab, Backspace,
    Up, Down, Left, Right,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int64_t fingerId = 0;
    Vector2 position{0.f};
    TouchPhase phase = TouchPhase::Began;
};

// What a host feeds in; applied in order at the start of the next frame.
struct InputEvent {
    enum class Kind : uint8_t { PointerDown, PointerUp, PointerMove, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Focus };
    Kind kind;
    Vector2 position{0.f};
    int64_t fingerId = 0;
    Key key = Key::Unknown;
    bool focused = true;
};

class InputState {
public:
    static constexpr int MAX_TOUCHES = 10;
    static constexpr int MAX_EVENTS = 256;

    void Queue(const InputEvent& event);
    // Clears last frame's edges and applies the queued events. Returns a focus change, if any:
    // -1 lost, +1 gained, 0 none.
    int BeginFrame();

    bool pointerDown = false, pointerHeld = false, pointerUp = false;
    Vector2 pointerPosition{0.f};
    std::array<Touch, MAX_TOUCHES> touches{};
    int touchCount = 0;
    std::bitset<static_cast<size_t>(Key::Count)> keysHeld, keysDown, keysUp;

private:
    std::array<InputEvent, MAX_EVENTS> m_events{};
    int m_eventCount = 0;
};

class Input {
public:
    static bool GetPointerDown();
    static bool GetPointer();
    static bool GetPointerUp();
    static Vector2 PointerPosition();
    static int TouchCount();
    static Touch GetTouch(int index);
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
};

}  // namespace Platform

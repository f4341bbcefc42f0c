/*
 * Collects input events between frames and turns them into the state that game code polls. Queue
 * appends to a fixed array; BeginFrame, run once per frame, clears the last frame's edges, replays
 * the events in arrival order and empties the array. Held flags, positions and live touches carry
 * over from frame to frame, while down and up flags last a single frame.
 */
#include "platform/core/Input.h"

#include "platform/core/Debug.h"

namespace Platform {

void InputState::Queue(const InputEvent& event) {
    // When the array is full the newest event is lost and those already queued are kept.
    if (m_eventCount >= MAX_EVENTS) {
        Debug::LogWarning("Input event dropped: more than 256 events arrived in one frame");
        return;
    }
    m_events[static_cast<size_t>(m_eventCount++)] = event;
}

int InputState::BeginFrame() {
    pointerDown = pointerUp = false;
    keysDown.reset();
    keysUp.reset();
    // Ended touches leave; the rest are stationary until they move.
    int kept = 0;
    for (int i = 0; i < touchCount; ++i) {
        Touch t = touches[static_cast<size_t>(i)];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Stationary;
        // Compacts in place: kept never exceeds i, so no unread slot is overwritten. With finger A
        // ended and B moved, B lands in slot 0 as Stationary and the count becomes 1.
        touches[static_cast<size_t>(kept++)] = t;
    }
    touchCount = kept;

    int focus = 0;
    for (int i = 0; i < m_eventCount; ++i) {
        const InputEvent& e = m_events[static_cast<size_t>(i)];
        const size_t key = static_cast<size_t>(e.key);
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                pointerPosition = e.position;
                // A repeated press while held raises no new edge. A press and release within one
                // frame leave both edges set and the held flag false.
                if (!pointerHeld) pointerDown = true;
                pointerHeld = true;
                break;
            case InputEvent::Kind::PointerUp:
                pointerPosition = e.position;
                if (pointerHeld) pointerUp = true;
                pointerHeld = false;
                break;
            case InputEvent::Kind::PointerMove: pointerPosition = e.position; break;
            case InputEvent::Kind::TouchDown:
                // A finger beyond the capacity is not tracked, and its later moves and release
                // match no slot.
                if (touchCount < MAX_TOUCHES) touches[static_cast<size_t>(touchCount++)] = Touch{e.fingerId, e.position, TouchPhase::Began};
                break;
            case InputEvent::Kind::TouchMove:
            case InputEvent::Kind::TouchUp:
                for (int t = 0; t < touchCount; ++t) {
                    Touch& touch = touches[static_cast<size_t>(t)];
                    if (touch.fingerId != e.fingerId) continue;
                    touch.position = e.position;
                    if (e.kind == InputEvent::Kind::TouchUp) {
                        touch.phase = TouchPhase::Ended;
                    } else if (touch.phase != TouchPhase::Began) {
                        // A touch that begins and moves in the same frame stays Began, at its new
                        // position, so its start is not hidden from game code.
                        touch.phase = TouchPhase::Moved;
                    }
                }
                break;
            case InputEvent::Kind::KeyDown:
                if (!keysHeld.test(key)) keysDown.set(key);
                keysHeld.set(key);
                break;
            case InputEvent::Kind::KeyUp:
                if (keysHeld.test(key)) keysUp.set(key);
                keysHeld.reset(key);
                break;
            // The last focus event of the frame decides the result: 1 for gained, -1 for lost, 0
            // for no event.
            case InputEvent::Kind::Focus: focus = e.focused ? 1 : -1; break;
        }
    }
    m_eventCount = 0;
    if (focus < 0) {
        // Nothing stays held across a focus loss: the release may never arrive.
        if (pointerHeld) pointerUp = true;
        pointerHeld = false;
        // Merged rather than assigned, so keys released earlier in this frame keep their up edge.
        keysUp |= keysHeld;
        keysHeld.reset();
    }
    return focus;
}

}  // namespace Platform

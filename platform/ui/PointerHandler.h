#pragma once
// What a component implements to take the pointer. The dispatcher sends a press to the first
// handler found from the topmost hit graphic up through its parents; the click follows on
// release only when the pointer is released over that same handler and no drag took the press
// over. Drags go to the first handler up the tree that wants them: when that is not the pressed
// one (a scroll area under a button), the press is cancelled.
#include <cstdint>

#include "platform/core/Math.h"

namespace Platform {

struct PointerEvent {
    Vector2 position{0.f};       // screen pixels from the bottom left
    Vector2 pressPosition{0.f};
    Vector2 delta{0.f};          // since the last event of this press
    int64_t pointerId = -1;      // -1 the mouse, else the finger
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    // The press ends without a click: a drag took it over, or the pointer went away.
    virtual void OnPointerCancel() {}
    // While pressed: whether the pointer is over the pressed handler.
    virtual void OnPointerOver(bool over) {}
    virtual bool WantsDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace Platform

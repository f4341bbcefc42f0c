#pragma once
// Small types shared by the tween facility's pieces.
#include <cstdint>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace Platform {

// How a looping tween starts its next loop.
enum class LoopType : uint8_t {
    Restart,      // from the start again
    Yoyo,         // backwards, then forwards, ...
    Incremental,  // from where the last loop ended, so each loop moves on by (end - start)
};

// How a rotation tween reaches its end angles.
enum class RotateMode : uint8_t {
    Fast,           // the short way between the two orientations
    FastBeyond360,  // each Euler angle on its own, so (0, 360, 0) from (0, 0, 0) turns a full turn
};

// Which clock a tween runs on.
enum class TweenClock : uint8_t {
    Game,  // scaled game time: frozen while the time scale is 0
    Real,  // unscaled real time: keeps running while the game is paused
};

// What a tween animates: `id` is what Kill and Complete by target match, `alive` is the handle
// whose death stops the tween silently. Plain-value tweens may have neither.
struct TweenTarget {
    const void* id = nullptr;
    Ref<Handled> alive;
    bool watched = false;  // true: stop once `alive` reads null

    static TweenTarget None() { return {}; }
    // Any address the caller kills by, without a liveness check (plain values).
    static TweenTarget Id(const void* id) { return {id, {}, false}; }
    static TweenTarget Of(Component& component) { return {&component, Ref<Handled>(&component), true}; }
    static TweenTarget Of(Object& object) { return {&object, Ref<Handled>(&object), true}; }
    // A transform is matched by its own address and lives as long as its object.
    static TweenTarget Of(Transform& transform) {
        return {&transform, Ref<Handled>(&transform.GetObject()), true};
    }
    // Matched as `id`, alive while `owner` is (a material kept alive by its renderer, say).
    static TweenTarget Of(const void* id, Handled& owner) { return {id, Ref<Handled>(&owner), true}; }
};

}  // namespace Platform

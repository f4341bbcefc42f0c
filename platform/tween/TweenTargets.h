#pragma once
// Properties a tween may animate on an object without the tween code knowing the component
// that holds them: the alpha of alpha groups, sprite renderers, images, labels and materials,
// and the anchored position of a UI rectangle. The modules that own those components register
// a finder once at start-up (platform/ui for groups, images, labels and rectangles;
// platform/render for sprite renderers and materials):
//
//   TweenTargets::RegisterAlpha(AlphaKind::AlphaGroup, [](Object& o) -> FloatAccess {
//       AlphaGroup* g = o.GetComponent<AlphaGroup>();
//       if (!g) return {};
//       return {TweenTarget::Of(*g), [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }};
//   });
//
// Finders are plain functions, so registering allocates nothing and order of start-up does not
// matter as long as it happens before the first fade.
#include <cstdint>
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenTypes.h"

namespace Platform {

struct FloatAccess {
    TweenTarget target;  // the component: matched by Kill / Complete, and watched for destruction
    std::function<float()> get;
    std::function<void(float)> set;
    explicit operator bool() const { return static_cast<bool>(get) && static_cast<bool>(set); }
};

struct Vector3Access {
    TweenTarget target;
    std::function<Vector3()> get;
    std::function<void(const Vector3&)> set;
    explicit operator bool() const { return static_cast<bool>(get) && static_cast<bool>(set); }
};

// In the order a fade looks for them on an object.
enum class AlphaKind : uint8_t { AlphaGroup, SpriteRenderer, Image, Label, Material };
constexpr int ALPHA_KIND_COUNT = 5;

class TweenTargets {
public:
    using AlphaFinder = FloatAccess (*)(Object&);
    using AnchoredPositionFinder = Vector3Access (*)(Object&);

    // A null finder removes the kind again.
    static void RegisterAlpha(AlphaKind kind, AlphaFinder finder);
    static void RegisterAnchoredPosition(AnchoredPositionFinder finder);

    // The first kind, in AlphaKind order, that the object has; empty when it has none.
    static FloatAccess FindAlpha(Object& object);
    static FloatAccess FindAlpha(Object& object, AlphaKind kind);
    // The object's UI rectangle, if it has one.
    static Vector3Access FindAnchoredPosition(Object& object);
};

namespace Tween {
// Fades whatever FindAlpha finds on the object; an object with nothing to fade gets no tween
// (the handle reads as not active).
TweenHandle Fade(Object& object, float alpha, float duration);
}  // namespace Tween

}  // namespace Platform

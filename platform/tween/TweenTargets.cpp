/*
 * Holds one finder function per alpha kind plus one for the anchored position, filled by
 * registration and read by the lookups. A fade takes the first access found and starts a float
 * tween on its target, getter and setter.
 */
#include "platform/tween/TweenTargets.h"

#include "platform/tween/Tween.h"

namespace Platform {
namespace {

TweenTargets::AlphaFinder s_alpha[ALPHA_KIND_COUNT] = {};
TweenTargets::AnchoredPositionFinder s_anchored = nullptr;

}  // namespace

void TweenTargets::RegisterAlpha(AlphaKind kind, AlphaFinder finder) {
    const int i = static_cast<int>(kind);
    if (i >= 0 && i < ALPHA_KIND_COUNT) s_alpha[i] = finder;
}

void TweenTargets::RegisterAnchoredPosition(AnchoredPositionFinder finder) { s_anchored = finder; }

FloatAccess TweenTargets::FindAlpha(Object& object, AlphaKind kind) {
    const int i = static_cast<int>(kind);
    // An unknown kind and one without a finder both give an empty access, which tests false, so
    // the search below passes on to the next kind.
    if (i < 0 || i >= ALPHA_KIND_COUNT || !s_alpha[i]) return {};
    return s_alpha[i](object);
}

FloatAccess TweenTargets::FindAlpha(Object& object) {
    for (int i = 0; i < ALPHA_KIND_COUNT; ++i) {
        if (FloatAccess found = FindAlpha(object, static_cast<AlphaKind>(i))) return found;
    }
    return {};
}

Vector3Access TweenTargets::FindAnchoredPosition(Object& object) { return s_anchored ? s_anchored(object) : Vector3Access{}; }

namespace Tween {
TweenHandle Fade(Object& object, float alpha, float duration) {
    FloatAccess access = TweenTargets::FindAlpha(object);
    // Without this the tween would be given an empty getter and setter.
    if (!access) return {};
    return To<float>(access.target, std::move(access.get), std::move(access.set), alpha, duration);
}
}  // namespace Tween

}  // namespace Platform

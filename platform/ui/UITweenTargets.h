#pragma once
// Lets the tween facility fade alpha groups, images and labels and move rectangles' anchored
// positions (Tween::Fade, and the tween targets of the widgets). Registered once, the first time
// any rectangle is made.
#include "platform/core/Object.h"
#include "platform/tween/TweenHandle.h"

namespace Platform {

class AlphaGroup;
class Graphic;

namespace UITweenTargets {
void EnsureRegistered();
}  // namespace UITweenTargets

namespace UITween {
// The helpers the screens use; each names the component as its target, so Kill and Complete
// find it and its destruction stops the tween.
TweenHandle Fade(AlphaGroup& group, float alpha, float duration);
TweenHandle Fade(Graphic& graphic, float alpha, float duration);
TweenHandle Color(Graphic& graphic, const Platform::Color& to, float duration);
}  // namespace UITween

}  // namespace Platform

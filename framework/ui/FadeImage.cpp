/*
 * Runs the cover's fades as routines sharing the name "fade", so a new one stops the one before
 * it, and an action not yet reached is dropped with its routine. Alpha 0 is a clear cover and 1 a
 * full one; the object is switched on before a routine starts and off once the cover is clear.
 */
#include "framework/ui/FadeImage.h"

#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/UITweenTargets.h"

namespace Orvix::UI {

namespace {
constexpr float SETTLE = 0.05f;
}

void FadeImage::OnCreate() {
    Behaviour::OnCreate();
    Target();
}

Platform::Image* FadeImage::Target() {
    // Looked up on demand, so a call that comes before OnCreate still finds the image.
    if (!m_targetImage) m_targetImage = GetObject().GetComponent<Platform::Image>();
    return m_targetImage;
}

void FadeImage::FadeSet(float alpha) {
    if (Platform::Image* image = Target()) {
        Platform::Tween::Kill(*image);
        image->SetAlpha(alpha);
    }
    GetObject().SetActive(alpha > 0.f);
}

void FadeImage::CrossFade(float alpha, float duration) {
    Platform::Image* image = Target();
    if (!image) return;
    Platform::Tween::Kill(*image);
    Platform::UITween::Fade(*image, alpha, duration).SetEase(Platform::Ease::Linear).SetRealTime();
}

void FadeImage::FadeIn(float duration, std::function<void()> action) {
    GetObject().SetActive(true);
    StopRoutine("fade");
    StartRoutine("fade", FadeTo(0.f, duration, std::move(action)));
}

void FadeImage::FadeOut(float duration, std::function<void()> action) {
    GetObject().SetActive(true);
    StopRoutine("fade");
    StartRoutine("fade", FadeTo(1.f, duration, std::move(action)));
}

void FadeImage::FadeCall(std::function<void()> action, float duration) {
    GetObject().SetActive(true);
    StopRoutine("fade");
    StartRoutine("fade", FadeCallRoutine(std::move(action), duration));
}

Platform::Routine FadeImage::FadeTo(float alpha, float duration, std::function<void()> action) {
    CrossFade(alpha, duration);
    co_await Platform::WaitSeconds(duration + SETTLE);
    if (Platform::Image* image = Target()) {
        // The tween runs on real time and the wait on game time, so above a time scale of 1 the
        // wait can end first; stopping the tween and setting the alpha makes the end value exact
        // either way.
        Platform::Tween::Kill(*image);
        image->SetAlpha(alpha);
    }
    if (action) action();
    if (alpha <= 0.f) GetObject().SetActive(false);
}

Platform::Routine FadeImage::FadeCallRoutine(std::function<void()> action, float duration) {
    // Starts from clear, whatever alpha an interrupted fade left behind.
    if (Platform::Image* image = Target()) image->SetAlpha(0.f);
    CrossFade(1.f, duration);
    co_await Platform::WaitSeconds(duration + SETTLE);
    if (action) action();
    // Holds the full cover a moment after the action. With a duration of 0.5 the waits add up to
    // 0.55 + 0.05 + 0.55 = 1.15 seconds.
    co_await Platform::WaitSeconds(SETTLE);
    CrossFade(0.f, duration);
    co_await Platform::WaitSeconds(duration + SETTLE);
    if (Platform::Image* image = Target()) {
        Platform::Tween::Kill(*image);
        image->SetAlpha(0.f);
    }
    GetObject().SetActive(false);
}

}  // namespace Orvix::UI

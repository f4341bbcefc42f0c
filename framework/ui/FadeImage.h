#pragma once
// The full-screen cover the UI manager fades: fading in makes the cover disappear, fading out
// makes it cover the screen. The cross-fades run on real time, the waits around them on game
// time, so with the time scale at 0 the routines hold while the picture still finishes its fade.
#include <functional>

#include "platform/core/Behaviour.h"

namespace Platform {
class Image;
}

namespace Orvix::UI {

class FadeImage : public Platform::Behaviour {
public:
    // Defaults to the image on the same object.
    Platform::Image* m_targetImage = nullptr;

    // The cover's object is active exactly when alpha > 0.
    void FadeSet(float alpha);
    void FadeIn(float duration, std::function<void()> action = {});
    void FadeOut(float duration, std::function<void()> action = {});
    // Out, the action while the screen is covered, in again.
    void FadeCall(std::function<void()> action, float duration);

    void OnCreate() override;

private:
    Platform::Image* Target();
    void CrossFade(float alpha, float duration);
    Platform::Routine FadeTo(float alpha, float duration, std::function<void()> action);
    Platform::Routine FadeCallRoutine(std::function<void()> action, float duration);
};

}  // namespace Orvix::UI

#pragma once
// A button that rests after every click: unusable for an interval, the remaining time shown as
// a fill of an image running from full to empty, then usable again. Anything else that makes
// the button unusable is undone by the same rule once the interval since the last click is over.
#include "framework/ui/UIListener.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace Platform {
class Image;
}

namespace Orvix::UI {

class ButtonCoolTimer : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Image> m_coolTimeImage;
    float m_intervalTime = 1.f;

    // The share of the interval still to wait after a click at `clickTime`: 1 at the click,
    // 0 (never below) once it is over; 0 for an interval of 0 or less.
    static float Fill(float now, float clickTime, float interval);

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void OnClick();
    void SetFill(float fill);

    float m_latestClickTime = 0.f;
    UIListener<Platform::Button> m_button;
};

}  // namespace Orvix::UI

/*
 * A click stamps the elapsed time, locks the button and fills the image; later frames recompute
 * the fill from that stamp until it reaches 0, which unlocks the button. The button's own
 * interactable flag is what tells a rest is running, so a usable button costs one check per frame.
 */
#include "framework/ui/ButtonCoolTimer.h"

#include "framework/ui/ButtonExt.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

namespace Orvix::UI {

float ButtonCoolTimer::Fill(float now, float clickTime, float interval) {
    if (interval <= 0.f) return 0.f;
    // With a click at 10 and an interval of 4, the fill at 11 is 1 - 1/4 = 0.75.
    const float fill = 1.f - (now - clickTime) / interval;
    return fill > 0.f ? (fill < 1.f ? fill : 1.f) : 0.f;
}

void ButtonCoolTimer::OnCreate() {
    Behaviour::OnCreate();
    m_button.Listen(GetObject().GetComponent<Platform::Button>(), &Platform::Button::onClick, [this] { OnClick(); });
}

void ButtonCoolTimer::OnDestroy() {
    Behaviour::OnDestroy();
    m_button.Stop();
}

void ButtonCoolTimer::OnEnable() {
    Behaviour::OnEnable();
    // A rest cut short by disabling is not resumed: the button comes back usable with an empty
    // fill.
    if (Platform::Button* b = m_button.Target()) Helper::ButtonExt::SetInteractable(*b, true);
    SetFill(0.f);
}

void ButtonCoolTimer::OnClick() {
    m_latestClickTime = Platform::Time::Elapsed();
    if (Platform::Button* b = m_button.Target()) Helper::ButtonExt::SetInteractable(*b, false);
    SetFill(1.f);
}

void ButtonCoolTimer::OnUpdate() {
    Behaviour::OnUpdate();
    Platform::Button* b = m_button.Target();
    if (!b || b->Interactable()) return;
    const float fill = Fill(Platform::Time::Elapsed(), m_latestClickTime, m_intervalTime);
    if (fill <= 0.f) {
        Helper::ButtonExt::SetInteractable(*b, true);
        SetFill(0.f);
    } else {
        SetFill(fill);
    }
}

void ButtonCoolTimer::SetFill(float fill) {
    if (Platform::Image* image = m_coolTimeImage.Get()) image->SetFillAmount(fill);
}

}  // namespace Orvix::UI

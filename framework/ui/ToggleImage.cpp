/*
 * Keeps an image showing the opposite of a toggle's state; changes and re-enabling both go through
 * Apply, which switches the image at once or cross-fades it.
 */
#include "framework/ui/ToggleImage.h"

#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweenTargets.h"

namespace Orvix::UI {

void ToggleImage::OnCreate() {
    Behaviour::OnCreate();
    m_toggle.Listen(GetObject().GetComponent<Platform::Toggle>(), &Platform::Toggle::onValueChanged,
                    [this](bool on) { Apply(on); });
}

void ToggleImage::OnDestroy() {
    Behaviour::OnDestroy();
    m_toggle.Stop();
}

void ToggleImage::OnEnable() {
    Behaviour::OnEnable();
    if (Platform::Toggle* t = m_toggle.Target()) Apply(t->IsOn());
}

void ToggleImage::Apply(bool isOn) {
    Platform::Graphic* off = m_offImage.Get();
    const Platform::Toggle* toggle = m_toggle.Target();
    if (!off || !toggle) return;
    if (toggle->FadeDuration() <= 0.f) {
        off->GetObject().SetActive(!isOn);
        return;
    }
    // Activated in both directions, since an instant change may have left it inactive and a fade
    // would not be seen; faded to 0, it stays active.
    off->GetObject().SetActive(true);
    Platform::Tween::Kill(*off);
    Platform::UITween::Fade(*off, isOn ? 0.f : 1.f, FADE_SECONDS).SetRealTime();
}

}  // namespace Orvix::UI

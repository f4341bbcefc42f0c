/*
 * Switches a button, then passes the same state to each ButtonIcon found under it, which tints its
 * image from the button's colours.
 */
#include "framework/ui/ButtonExt.h"

#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITweenTargets.h"

namespace Orvix::UI::Helper {

void ButtonExt::SetInteractable(Platform::Button& button, bool interactable) {
    button.SetInteractable(interactable);
    // Reused between calls: a cool-down button switches every few seconds for a whole round.
    static std::vector<ButtonIcon*> s_icons;
    s_icons.clear();
    button.GetObject().GetComponentsInChildren(s_icons, true);
    for (ButtonIcon* icon : s_icons) icon->SetInteractable(button, interactable);
    // The list is static, so it is emptied after use to keep no pointers to icons that may be
    // destroyed before the next call.
    s_icons.clear();
}

void ButtonIcon::OnCreate() {
    Component::OnCreate();
    m_image = GetObject().GetComponent<Platform::Image>();
}

void ButtonIcon::SetInteractable(const Platform::Button& button, bool interactable) {
    Platform::Image* image = m_image.Get();
    if (!image) return;
    const Platform::ColorBlock& colors = button.Colors();
    // A tint still running from an earlier switch would compete with the new one for the image's
    // colour.
    Platform::Tween::Kill(*image);
    Platform::UITween::Color(*image, interactable ? colors.normal : colors.disabled, TINT_SECONDS).SetRealTime();
}

}  // namespace Orvix::UI::Helper

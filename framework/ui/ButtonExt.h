#pragma once
// Switching a button between usable and unusable together with the icons inside it: the button
// takes its disabled look from its own colour set, each ButtonIcon below it tints its image the
// same way, so a locked button never shows a bright icon.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Button;
class Image;
}  // namespace Platform

namespace Orvix::UI::Helper {

class ButtonExt {
public:
    static void SetInteractable(Platform::Button& button, bool interactable);
};

class ButtonIcon : public Platform::Component {
public:
    static constexpr float TINT_SECONDS = 0.1f;

    ButtonIcon() : Component(NONE) {}

    // Fades the image to the button's normal colour, or to its disabled one, in real time.
    void SetInteractable(const Platform::Button& button, bool interactable);

    void OnCreate() override;

private:
    Platform::Ref<Platform::Image> m_image;
};

}  // namespace Orvix::UI::Helper

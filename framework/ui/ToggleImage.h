#pragma once
// Shows an "off" image while the toggle on its object is off: at once, or cross-faded in real
// time when the toggle fades its own check graphic.
#include "framework/ui/UIListener.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Toggle.h"

namespace Orvix::UI {

class ToggleImage : public Platform::Behaviour {
public:
    static constexpr float FADE_SECONDS = 0.1f;

    Platform::Ref<Platform::Graphic> m_offImage;

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Apply(bool isOn);

    UIListener<Platform::Toggle, bool> m_toggle;
};

}  // namespace Orvix::UI

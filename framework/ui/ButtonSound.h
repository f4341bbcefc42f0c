#pragma once
// Plays a named sound effect when the button on its object is clicked or the toggle on it
// changes, through the sound manager (silent without one).
#include <string>

#include "framework/ui/UIListener.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"

namespace Orvix::UI {

class ButtonSound : public Platform::Behaviour {
public:
    std::string m_sfxName;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Play();

    UIListener<Platform::Button> m_click;
    UIListener<Platform::Toggle, bool> m_change;
};

}  // namespace Orvix::UI

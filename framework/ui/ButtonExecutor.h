#pragma once
// Base of behaviours that act when the button on their object is clicked.

#include "framework/ui/UIListener.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Selectable.h"

namespace Orvix::UI::Helper {

class ButtonExecutor : public Platform::Behaviour {
public:
    void OnStart() override;
    void OnDestroy() override;
    virtual void OnButtonClick() {}

protected:
    Platform::Button* GetButton() const { return m_button.Target(); }

private:
    UIListener<Platform::Button> m_button;
};

}  // namespace Orvix::UI::Helper

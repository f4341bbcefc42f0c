#include "framework/ui/ButtonExecutor.h"

#include "platform/core/Object.h"

namespace Orvix::UI::Helper {

void ButtonExecutor::OnStart() {
    Behaviour::OnStart();
    m_button.Listen(GetObject().GetComponent<Platform::Button>(), &Platform::Button::onClick, [this] { OnButtonClick(); });
}

void ButtonExecutor::OnDestroy() {
    Behaviour::OnDestroy();
    // The button may outlive this behaviour (destroyed alone); its click must not reach it.
    m_button.Stop();
}

}  // namespace Orvix::UI::Helper

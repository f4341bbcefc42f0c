#pragma once
// The "Message" dialog: a caption, a message and one or two buttons, filled from the arguments
// the UI manager's message-box operations build. Four slots: caption, message, the button's
// action (none: the button closes the dialog) and its text. Six slots: the same for a left and a
// right button. Any other count fills the texts and leaves the buttons as they are.
#include <functional>

#include "framework/ui/UILayer.h"

namespace Platform {
class Button;
class Label;
}  // namespace Platform

namespace Orvix::UI {

class UIMessage : public UILayer {
public:
    Platform::Label* m_captionText = nullptr;
    Platform::Label* m_messageText = nullptr;
    Platform::Button* m_leftButton = nullptr;
    Platform::Label* m_leftButtonText = nullptr;
    Platform::Button* m_rightButton = nullptr;
    Platform::Label* m_rightButtonText = nullptr;

    // Registers "UI/Message": a rounded panel with the two labels and two buttons.
    static void RegisterTemplate();

    void OnCreate() override;
    void OnOpen() override;
    void OnLeftButton();
    void OnRightButton();

private:
    std::function<void()> m_leftAction;
    std::function<void()> m_rightAction;
};

}  // namespace Orvix::UI

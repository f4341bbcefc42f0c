#pragma once
// Consent to the terms and the privacy policy: the EU dialog (its openers store the consent
// when it closes), the Korean dialog (stores it itself once every item is accepted), the
// withdrawal dialog, and the one-button message box the Korean dialog confirms with.
#include <functional>
#include <string>
#include <vector>

#include "framework/ui/UILayer.h"

namespace Platform {
class Button;
class Label;
class Toggle;
}  // namespace Platform

namespace Tavrin {

class UIEUStipulation : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "EUStipulation";
    static void RegisterTemplate();

    void OnToggleAllow(bool isOn);
    void OnPrivacyPolicy();
    void OnTermsOfService();
    bool IsAllowed() const { return m_isAllowed; }

    Platform::Label* m_allowText = nullptr;
    Platform::Button* m_confirmButton = nullptr;
    Platform::Toggle* m_allowToggle = nullptr;

protected:
    void OnOpen() override;
    void OnClose() override;

private:
    bool m_isAllowed = false;
};

class UIKRStipulation : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "KRStipulation";
    static constexpr float MESSAGE_DELAY = 0.5f;
    static void RegisterTemplate();

    UIKRStipulation();
    void OnToggle(Platform::Toggle* toggle);
    void ShowMessage();
    bool IsAgreed() const { return m_aggreed; }

    std::vector<Platform::Toggle*> m_toggles;

    void OnUpdate() override;

private:
    bool m_aggreed = false;
    float m_messageIn = -1.f;
};

class UIWithdrawConsent : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "WithdrawConsent";
    static void RegisterTemplate();

    void OnWithdraw();

    std::function<void()> OnWithdrawCallback;
};

// A caption, a message and one button whose action runs before the box closes.
class UIMessageBox : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "MessageBox";
    static void RegisterTemplate();
    static UIMessageBox* Show(const std::string& caption, const std::string& message, const std::string& buttonText,
                              std::function<void()> action);

    void OnButton();

    Platform::Label* m_captionText = nullptr;
    Platform::Label* m_messageText = nullptr;
    Platform::Label* m_buttonText = nullptr;
    std::function<void()> m_action;
};

}  // namespace Tavrin

#pragma once
// The small dialogs: settings, pause, rate-us and quit. Each is made when opened and destroyed
// when closed; none owns game state, they read and write the options and the profile.
#include "framework/ui/UILayer.h"

namespace Platform {
class Button;
class Label;
class Toggle;
}  // namespace Platform

namespace Tavrin {

class UISetting : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "Setting";
    static void RegisterTemplate();

    // On means the option is off (muted, silent, still).
    void OnSoundToggle(bool isOn);
    void OnPushToggle(bool isOn);
    void OnVibrationToggle(bool isOn);
    void OnMotionToggle(bool isOn);
    void OnFanPage();
    void OnReview();
    void OnPrivacyPolicy();
    void OpenGDPRGuide();
    void OnWithdrawConsent();
    // After any toggle changed its option.
    virtual void OnApplyOption() {}

    Platform::Toggle* m_soundToggle = nullptr;
    Platform::Toggle* m_pushToggle = nullptr;
    Platform::Toggle* m_vibrationToggle = nullptr;
    Platform::Toggle* m_motionToggle = nullptr;
    Platform::Button* m_withDrawButton = nullptr;
    Platform::Label* m_versionText = nullptr;

protected:
    void OnOpen() override;

private:
    bool m_initialized = false;
};

class UIPause : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "Pause";
    static void RegisterTemplate();

    void OnSoundToggle(bool isOn);
    void OnHome();

    Platform::Toggle* m_soundToggle = nullptr;

    // A pause dialog taken away without closing (the scene going) still gives the time back.
    void OnDestroy() override;

protected:
    void OnOpen() override;
    void OnClose() override;

private:
    void Unfreeze();
    // The scale in force when the round was frozen, given back on close.
    float m_resumeTimeScale = 1.f;
    bool m_frozen = false;
    bool m_goingHome = false;
};

class UIRateUs : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "RateUs";
    static void RegisterTemplate();

    void OnYes();

protected:
    void OnClose() override;
};

class UIQuit : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "Quit";
    static void RegisterTemplate();

    void OnQuit();
};

}  // namespace Tavrin

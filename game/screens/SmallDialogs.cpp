/*
 * Builds and runs the settings, pause, rate-us and quit dialogs. Each RegisterTemplate hands
 * ScreenKit a builder that creates the controls and binds them to the dialog's methods. Settings
 * and pause load their switches from Options in OnOpen and write changes straight back, so both
 * show the same sound option. Pause also stops the engine's time and has to give it back however
 * it goes away. Managers are looked up at the moment of use, and an action whose manager is absent
 * is skipped or takes a direct path.
 */
#include "game/screens/SmallDialogs.h"

#include "framework/core/Options.h"
#include "framework/core/Scene.h"
#include "framework/core/SubsceneManager.h"
#include "framework/services/ADManager.h"
#include "framework/services/SystemConfigure.h"
#include "framework/table/TextTable.h"
#include "game/progression/Player.h"
#include "game/screens/ConsentDialogs.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ScreenStyle.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin {

using namespace Platform;
using Orvix::Options;
using Orvix::Table::TextTable;
using ScreenKit::Present;

namespace {
// Null while there is no UI manager, so callers check the result before opening a layer.
Orvix::UI::UIManager* Manager() { return Present<Orvix::UI::UIManager>(); }
Orvix::SystemConfigure* System() { return Present<Orvix::SystemConfigure>(); }

}  // namespace

// --- Settings ----------------------------------------------------------------------------------

void UISetting::RegisterTemplate() {
    const Vector2 size(920.f, 1380.f);
    // The size is captured by value because the builder outlives this function: it is stored with
    // the template.
    ScreenKit::RegisterDialog<UISetting>(LAYER_NAME, size, true, [size](UISetting* dialog, Transform* p) {
        ScreenKit::Title(p, TextTable::Localize("settings"), size.x);
        ScreenKit::CloseButton(p, dialog);

        dialog->m_soundToggle = ScreenKit::IconSwitch(p, UI::Icons::SOUND_ON, UI::Icons::SOUND_OFF, TextTable::Localize("sound"),
                                                      "SoundToggle", Vector2(-330.f, 330.f), true);
        dialog->m_pushToggle = ScreenKit::IconSwitch(p, ScreenKit::Icons::BELL, ScreenKit::Icons::BELL_OFF, TextTable::Localize("notifications"),
                                                     "PushToggle", Vector2(-110.f, 330.f), true);
        dialog->m_vibrationToggle = ScreenKit::IconSwitch(p, UI::Icons::VIBRATION_ON, UI::Icons::VIBRATION_OFF,
                                                          TextTable::Localize("vibration"), "VibrationToggle", Vector2(110.f, 330.f), true);
        // Unlike the others this switch is on when its option is on: on means less motion.
        dialog->m_motionToggle = ScreenKit::IconSwitch(p, ScreenKit::Icons::MOTION, ScreenKit::Icons::MOTION_REDUCED,
                                                       TextTable::Localize("reduced_motion"), "MotionToggle", Vector2(330.f, 330.f), true);
        // The listeners call the dialog's handlers, which ignore changes until OnOpen has finished
        // loading the switches.
        ScreenKit::OnToggle(dialog->m_soundToggle, [dialog](bool on) { dialog->OnSoundToggle(on); });
        ScreenKit::OnToggle(dialog->m_pushToggle, [dialog](bool on) { dialog->OnPushToggle(on); });
        ScreenKit::OnToggle(dialog->m_vibrationToggle, [dialog](bool on) { dialog->OnVibrationToggle(on); });
        ScreenKit::OnToggle(dialog->m_motionToggle, [dialog](bool on) { dialog->OnMotionToggle(on); });

        // Each row pairs a text key and an object name with the method its button calls, so a new
        // button needs one more entry in the table.
        struct Row {
            const char* text;
            const char* name;
            void (UISetting::*action)();
        };
        const Row rows[] = {{"fan_page", "FanPageButton", &UISetting::OnFanPage},
                            {"rate", "ReviewButton", &UISetting::OnReview},
                            {"privacy_policy", "PrivacyButton", &UISetting::OnPrivacyPolicy},
                            {"privacy_settings", "GuideButton", &UISetting::OpenGDPRGuide},
                            {"withdraw_consent", "WithdrawButton", &UISetting::OnWithdrawConsent}};
        // The rows' centres go 40, -120, -280, -440, -600. Buttons 130 high at steps of 160 leave
        // 30 units between them.
        float y = 40.f;
        for (const Row& row : rows) {
            Button* button = ScreenKit::SecondaryButton(p, TextTable::Localize(row.text), Vector2(700.f, 130.f), row.name, Vector2(0.f, y));
            // The method pointer is copied into the listener, since the table is a local that is
            // gone by the time of a click.
            ScreenKit::OnClick(button, [dialog, action = row.action] { (dialog->*action)(); });
            // Kept so that OnOpen can hide it outside the EU. It is the last row, so hiding it
            // leaves no hole between the others.
            if (row.action == &UISetting::OnWithdrawConsent) dialog->m_withDrawButton = button;
            y -= 160.f;
        }
        // Created empty; OnOpen fills in the version.
        dialog->m_versionText = ScreenStyle::PanelLabel(p, "", 30.f, Vector2(600.f, 50.f));
        dialog->m_versionText->SetColor(Color(0.45f, 0.46f, 0.5f, 1.f));
        dialog->m_versionText->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 60.f), Vector2(600.f, 50.f));
    });
}

void UISetting::OnOpen() {
    UILayer::OnOpen();
    // Reset on each open, because a dialog that opens again still has the flag set from the last
    // time.
    m_initialized = false;
    // Setting the toggles fires their change events; until m_initialized they change nothing.
    if (m_soundToggle) m_soundToggle->SetIsOn(!Options::SoundOn());
    if (m_pushToggle) m_pushToggle->SetIsOn(!Options::AllowNotification());
    if (m_vibrationToggle) m_vibrationToggle->SetIsOn(!Options::Vibration());
    if (m_motionToggle) m_motionToggle->SetIsOn(Options::ReducedMotion());
    // Decided on each open rather than in the template, so a changed locale is picked up.
    if (m_withDrawButton) m_withDrawButton->GetObject().SetActive(Orvix::SystemConfigure::IsLocaleInEU());
    if (m_versionText) m_versionText->SetText(std::string("VERSION ") + TAVRIN_VERSION);
    m_initialized = true;
}

// The switch is on when the sound is off, so the value is inverted: isOn true stores false. The
// push and vibration handlers do the same.
void UISetting::OnSoundToggle(bool isOn) {
    if (!m_initialized) return;
    Options::SetSoundOn(!isOn);
    OnApplyOption();
}

void UISetting::OnPushToggle(bool isOn) {
    if (!m_initialized) return;
    Options::SetAllowNotification(!isOn);
    OnApplyOption();
}

void UISetting::OnVibrationToggle(bool isOn) {
    if (!m_initialized) return;
    Options::SetVibration(!isOn);
    OnApplyOption();
}

// Stored without inverting, matching the way OnOpen loads it.
void UISetting::OnMotionToggle(bool isOn) {
    if (!m_initialized) return;
    Options::SetReducedMotion(isOn);
    OnApplyOption();
}

void UISetting::OnFanPage() {
    if (auto* system = System()) system->OpenFanPage();
}

void UISetting::OnReview() {
    if (auto* system = System()) system->OpenMarketPage();
}

void UISetting::OnPrivacyPolicy() {
    if (auto* system = System()) system->OpenPrivacyPolicyPage();
}

// Does nothing outside the EU. Inside it, agreement is recorded when the guide closes, not when it
// opens.
void UISetting::OpenGDPRGuide() {
    if (!Orvix::SystemConfigure::IsLocaleInEU()) return;
    auto* ui = Manager();
    if (!ui) return;
    if (Orvix::UI::UILayer* guide = ui->Open(UIEUStipulation::LAYER_NAME))
        guide->OnClosedCallback = [] { Options::SetTermsAndPrivacyAgreed(true); };
}

void UISetting::OnWithdrawConsent() {
    auto* ui = Manager();
    if (!ui) return;
    // Opening can fail and return null, in which case there is nothing to attach the callback to
    // and the consent stays as it was.
    auto* withdraw = ui->Open<UIWithdrawConsent>(UIWithdrawConsent::LAYER_NAME);
    if (!withdraw) return;
    Ref<UILayer> self(this);
    // The consent is cleared first and set again when the guide that follows is closed. If there
    // is no UI manager or the guide does not open, it stays cleared.
    withdraw->OnWithdrawCallback = [self] {
        Options::SetTermsAndPrivacyAgreed(false);
        // The settings dialog may have been closed meanwhile; the guide opens all the same.
        if (auto* ui = Manager()) {
            if (Orvix::UI::UILayer* guide = ui->Open(UIEUStipulation::LAYER_NAME))
                guide->OnClosedCallback = [] { Options::SetTermsAndPrivacyAgreed(true); };
        }
    };
}

// --- Pause -------------------------------------------------------------------------------------

void UIPause::RegisterTemplate() {
    const Vector2 size(860.f, 1000.f);
    ScreenKit::RegisterDialog<UIPause>(LAYER_NAME, size, true, [size](UIPause* dialog, Transform* p) {
        // There is no close cross here, so adding 260 cancels the margin that Title takes off and
        // the title may use all 860 units.
        ScreenKit::Title(p, TextTable::Localize("paused"), size.x + 260.f);
        dialog->m_soundToggle = ScreenKit::IconSwitch(p, UI::Icons::SOUND_ON, UI::Icons::SOUND_OFF, TextTable::Localize("sound"),
                                                      "SoundToggle", Vector2(0.f, 160.f), true);
        ScreenKit::OnToggle(dialog->m_soundToggle, [dialog](bool on) { dialog->OnSoundToggle(on); });
        Button* resume = ScreenKit::WideButton(p, TextTable::Localize("resume"), ScreenStyle::ACCENT, "ResumeButton", -120.f);
        ScreenKit::OnClick(resume, [dialog] { dialog->Close(); });
        dialog->m_defaultSelectable = resume;
        Button* home = ScreenKit::SecondaryButton(p, TextTable::Localize("home"), Vector2(640.f, 150.f), "HomeButton", Vector2(0.f, -310.f));
        ScreenKit::OnClick(home, [dialog] { dialog->OnHome(); });
    });
}

void UIPause::OnOpen() {
    UILayer::OnOpen();
    Engine& engine = Engine::Current();
    // The speed is taken only on the first open of a pause. A second OnOpen would read the 0 set
    // below and replace a stored 0.5 with the fallback of 1.
    if (!m_frozen) {
        // A round paused in the middle of a slowed moment resumes at that speed, not at 1.
        m_resumeTimeScale = engine.TimeScale() > 0.f ? engine.TimeScale() : 1.f;
        m_frozen = true;
    }
    engine.SetTimeScale(0.f);
    if (m_soundToggle) m_soundToggle->SetIsOn(!Options::SoundOn(), false);
}

// No loading guard as in UISetting: the value goes straight to the option, inverted because on
// means muted.
void UIPause::OnSoundToggle(bool isOn) { Options::SetSoundOn(!isOn); }

void UIPause::OnHome() {
    // A second tap while the dialog is closing must not show another ad or activate the lobby
    // twice.
    if (m_goingHome || IsClosing()) return;
    m_goingHome = true;
    // Closing leads to OnClose, which restores the time scale, so the lobby does not inherit a
    // stopped clock.
    Close();
    auto goHome = [] {
        if (auto* subscenes = Present<Orvix::SubsceneManager>()) subscenes->Activate("lobby", 0.f);
    };
    // The switch to the lobby is handed to the ad manager as a callback; with no ad manager it
    // happens at once.
    if (auto* ads = Present<Orvix::ADManager>())
        ads->ShowInterstitial(goHome, false);
    else
        goHome();
}

void UIPause::OnClose() {
    Unfreeze();
    UILayer::OnClose();
}

// Covers a dialog that is destroyed without being closed, which would otherwise leave the engine
// at time scale 0. After a normal close this second Unfreeze changes nothing.
void UIPause::OnDestroy() {
    Unfreeze();
    UILayer::OnDestroy();
}

void UIPause::Unfreeze() {
    // Clearing the flag makes the restore happen once per pause, so a later call cannot overwrite
    // a speed the game has set since.
    if (m_frozen) Engine::Current().SetTimeScale(m_resumeTimeScale);
    m_frozen = false;
}

// --- Rate us -----------------------------------------------------------------------------------

void UIRateUs::RegisterTemplate() {
    const Vector2 size(900.f, 900.f);
    ScreenKit::RegisterDialog<UIRateUs>(LAYER_NAME, size, true, [size](UIRateUs* dialog, Transform* p) {
        ScreenKit::Title(p, TextTable::Localize("rateus_title"), size.x + 260.f);
        Label* star = UI::CreateLabel(p, ScreenKit::Icons::STAR, 150.f, Vector2(200.f), FontStyle::Icon, "Star");
        star->SetColor(ScreenStyle::GOLD);
        star->Rect().SetAnchoredPosition(Vector2(0.f, 150.f));
        ScreenKit::Body(p, TextTable::Localize("rateus_message"), Vector2(760.f, 200.f), -50.f);
        Button* later = nullptr;
        Button* rate = nullptr;
        ScreenKit::ButtonPair(p, later, rate, TextTable::Localize("later"), TextTable::Localize("rate_now"), -310.f, ScreenStyle::ACCENT);
        // The default selection is the button that only closes, not the one that leaves for the
        // market page.
        dialog->m_defaultSelectable = later;
        ScreenKit::OnClick(later, [dialog] { dialog->Close(); });
        ScreenKit::OnClick(rate, [dialog] { dialog->OnYes(); });
    });
}

void UIRateUs::OnYes() {
    // Keeps a second tap during closing from opening the market page again.
    if (IsClosing()) return;
    if (auto* system = System()) system->OpenMarketPage();
    // Recording that the player was asked is left to OnClose, which serves this path and the
    // "later" button alike.
    Close();
}

void UIRateUs::OnClose() {
    // However it closes, the player is not asked again.
    if (Player* player = Player::Instance()) {
        // Marked before the save so that the saved profile contains it.
        player->RateCompleted();
        player->Save();
    }
    UILayer::OnClose();
}

// --- Quit --------------------------------------------------------------------------------------

void UIQuit::RegisterTemplate() {
    const Vector2 size(900.f, 760.f);
    // The back key closes this dialog as the cancel button does, so only the "yes" button quits.
    ScreenKit::RegisterDialog<UIQuit>(LAYER_NAME, size, true, [size](UIQuit* dialog, Transform* p) {
        ScreenKit::Title(p, TextTable::Localize("quit_title"), size.x + 260.f);
        ScreenKit::Body(p, TextTable::Localize("quit_message"), Vector2(760.f, 200.f), 40.f);
        Button* no = nullptr;
        Button* yes = nullptr;
        ScreenKit::ButtonPair(p, no, yes, TextTable::Localize("cancel"), TextTable::Localize("quit"), -230.f, ScreenStyle::ACCENT);
        ScreenKit::OnClick(no, [dialog] { dialog->Close(); });
        ScreenKit::OnClick(yes, [dialog] { dialog->OnQuit(); });
    });
}

void UIQuit::OnQuit() { Orvix::Scene::Quit(); }

}  // namespace Tavrin

/*
 * Builds four dialogs from code and handles their input. Each RegisterTemplate registers a builder
 * that lays out the widgets, stores the ones needed later in the dialog's fields and routes clicks
 * and toggles to its methods. The EU dialog only keeps a flag for its opener to read, while the
 * Korean one records the agreement itself, waits a moment and then opens the message box, whose
 * button closes both. The withdrawal dialog and the message box run a caller's callback at most
 * once before closing.
 */
#include "game/screens/ConsentDialogs.h"

#include "framework/core/Log.h"
#include "framework/core/Options.h"
#include "framework/services/ADManager.h"
#include "framework/services/SystemConfigure.h"
#include "framework/table/TextTable.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ScreenStyle.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/runtime/Culture.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin {

using namespace Platform;
using Orvix::Options;
using Orvix::Table::TextTable;
using ScreenKit::Present;

namespace {
// The fixed captions of the EU accept toggle.
constexpr const char* ACCEPTED = "ACCEPTED";
constexpr const char* I_ACCEPT = "I ACCEPT";

Button* LinkButton(Transform* panel, std::string_view text, const char* name, const Vector2& position) {
    Button* link = UI::CreateButton(panel, text, Vector2(410.f, 130.f), Color(0.93f, 0.94f, 0.96f, 1.f), name);
    link->Rect().SetAnchoredPosition(position);
    // One size for both links.
    if (Label* label = link->GetObject().GetComponentInChildren<Label>(true)) {
        label->SetColor(ScreenStyle::SECOND);
        label->SetFontSize(36.f);
    }
    return link;
}

// Takes the page as a member function pointer, so the EU links and the Korean link buttons share
// one null check. Without a SystemConfigure the tap does nothing.
void OpenPage(void (Orvix::SystemConfigure::*page)()) {
    if (auto* system = Present<Orvix::SystemConfigure>()) (system->*page)();
}
}  // namespace

// --- EU ----------------------------------------------------------------------------------------

void UIEUStipulation::RegisterTemplate() {
    const Vector2 size(940.f, 1300.f);
    // The size is captured by value, so the builder does not depend on this function's local still
    // being alive when it runs.
    ScreenKit::RegisterDialog<UIEUStipulation>(LAYER_NAME, size, false, [size](UIEUStipulation* dialog, Transform* p) {
        ScreenKit::Title(p, TextTable::Localize("eu_title"), size.x + 200.f);
        ScreenKit::Body(p, TextTable::Localize("eu_message"), Vector2(800.f, 460.f), 200.f);
        ScreenKit::OnClick(LinkButton(p, TextTable::Localize("terms_of_service"), "TermsButton", Vector2(-220.f, -110.f)),
                           [dialog] { dialog->OnTermsOfService(); });
        ScreenKit::OnClick(LinkButton(p, TextTable::Localize("privacy_policy"), "PrivacyButton", Vector2(220.f, -110.f)),
                           [dialog] { dialog->OnPrivacyPolicy(); });
        dialog->m_allowToggle = UI::CreateToggle(p, I_ACCEPT, Vector2(600.f, 110.f), "AllowToggle");
        dialog->m_allowToggle->Rect().SetAnchoredPosition(Vector2(0.f, -270.f));
        dialog->m_allowText = dialog->m_allowToggle->GetObject().GetComponentInChildren<Label>(true);
        if (dialog->m_allowText) dialog->m_allowText->SetColor(ScreenStyle::INK);
        ScreenKit::OnToggle(dialog->m_allowToggle, [dialog](bool on) { dialog->OnToggleAllow(on); });
        dialog->m_confirmButton = ScreenKit::WideButton(p, TextTable::Localize("confirm"), ScreenStyle::ACCENT, "ConfirmButton", -450.f);
        // Closing is the whole of confirming: the button is enabled only while the toggle is on,
        // and IsAllowed still holds the answer afterwards.
        ScreenKit::OnClick(dialog->m_confirmButton, [dialog] { dialog->Close(); });
    });
}

// Hides the banner for as long as the dialog is open; OnClose brings it back, so the two calls
// must stay paired. The confirm button is set from m_isAllowed, which starts false, so a new
// dialog cannot be confirmed before the toggle is used.
void UIEUStipulation::OnOpen() {
    UILayer::OnOpen();
    if (auto* ads = Present<Orvix::ADManager>()) ads->HideBanner();
    if (m_confirmButton) m_confirmButton->SetInteractable(m_isAllowed);
}

// Keeps the flag, the confirm button and the caption in step. Switching the toggle off again
// withdraws the acceptance and disables the button.
void UIEUStipulation::OnToggleAllow(bool isOn) {
    m_isAllowed = isOn;
    if (m_confirmButton) m_confirmButton->SetInteractable(isOn);
    if (m_allowText) m_allowText->SetText(isOn ? ACCEPTED : I_ACCEPT);
}

void UIEUStipulation::OnPrivacyPolicy() { OpenPage(&Orvix::SystemConfigure::OpenPrivacyPolicyPage); }
void UIEUStipulation::OnTermsOfService() { OpenPage(&Orvix::SystemConfigure::OpenTermsOfServicePage); }

void UIEUStipulation::OnClose() {
    if (auto* ads = Present<Orvix::ADManager>()) ads->ShowBanner();
    UILayer::OnClose();
}

// --- Korea -------------------------------------------------------------------------------------

UIKRStipulation::UIKRStipulation() : UILayer(UPDATE) {}

void UIKRStipulation::RegisterTemplate() {
    const Vector2 size(940.f, 1240.f);
    ScreenKit::RegisterDialog<UIKRStipulation>(LAYER_NAME, size, false, [size](UIKRStipulation* dialog, Transform* p) {
        ScreenKit::Title(p, TextTable::Localize("kr_title"), size.x + 200.f);
        struct Item {
            const char* text;
            const char* name;
            void (Orvix::SystemConfigure::*page)();
        };
        const Item items[] = {{"kr_agree_terms", "TermsToggle", &Orvix::SystemConfigure::OpenTermsOfServicePage},
                              {"kr_agree_privacy", "PrivacyToggle", &Orvix::SystemConfigure::OpenPrivacyPolicyPage}};
        // Rows are 220 apart: the terms sit at 280 and the privacy policy at 60. The loop leaves y
        // at -160, so the accept-all toggle lands at -220.
        float y = 280.f;
        for (const Item& item : items) {
            Toggle* toggle = UI::CreateToggle(p, TextTable::Localize(item.text), Vector2(700.f, 120.f), item.name);
            toggle->Rect().SetAnchoredPosition(Vector2(-85.f, y));
            if (Label* caption = toggle->GetObject().GetComponentInChildren<Label>(true)) {
                caption->SetColor(ScreenStyle::INK);
                caption->SetFontSize(40.f);
                caption->SetWrap(true);
                // Three lines of room beside the switch: the terms read at full size.
                caption->Rect().SetOffsets(Vector2(240.f, -50.f), Vector2(0.f, 50.f));
            }
            toggle->onValueChanged.AddListener([dialog, toggle](bool) {
                ScreenKit::PlaySound("toggle");
                dialog->OnToggle(toggle);
            });
            dialog->m_toggles.push_back(toggle);
            Button* link = UI::CreateIconButton(p, ScreenKit::Icons::LINK, 130.f, Color(0.93f, 0.94f, 0.96f, 1.f), "LinkButton");
            link->Rect().SetAnchoredPosition(Vector2(360.f, y));
            // Copies the page pointer out of item, because items is a local array that is gone by
            // the time the link is tapped.
            ScreenKit::OnClick(link, [page = item.page] { OpenPage(page); });
            y -= 220.f;
        }
        // Accepting everything at once is one more item that, switched on, switches on the rest.
        Toggle* all = UI::CreateToggle(p, TextTable::Localize("kr_agree_all"), Vector2(760.f, 130.f), "AllToggle");
        all->Rect().SetAnchoredPosition(Vector2(0.f, y - 60.f));
        if (Label* caption = all->GetObject().GetComponentInChildren<Label>(true)) {
            caption->SetColor(ScreenStyle::INK);
            caption->SetStyle(FontStyle::Display);
        }
        // Switching this off does nothing, and neither does switching it on once the agreement is
        // made. The closing OnToggle call settles the agreement; if the items' own listeners have
        // already done so, it returns at once.
        all->onValueChanged.AddListener([dialog, all](bool on) {
            ScreenKit::PlaySound("toggle");
            if (!on || dialog->IsAgreed()) return;
            for (Toggle* item : dialog->m_toggles)
                if (item != all && !item->IsOn()) item->SetIsOn(true);
            dialog->OnToggle(all);
        });
        // Must stay the last element: OnToggle recognises the accept-all item by its place at the
        // back of the list. New terms have to be pushed before it.
        dialog->m_toggles.push_back(all);
    });
}

// Completes the agreement when the last missing term is switched on. A toggle being switched off,
// a null one, or a call after the agreement returns early; a term still off ends the check with a
// trace.
void UIKRStipulation::OnToggle(Toggle* toggle) {
    if (m_aggreed || !toggle || !toggle->IsOn()) return;
    for (Toggle* item : m_toggles) {
        // The accept-all item is a shortcut, not a term of its own.
        if (item == m_toggles.back() && m_toggles.size() > 1) break;
        if (!item->IsOn()) {
            Orvix::Log::Trace("Toggle is off - " + item->GetObject().Name());
            return;
        }
    }
    // Set before the toggles are touched, so a listener that calls back into OnToggle returns at
    // its first test.
    m_aggreed = true;
    for (Toggle* item : m_toggles) {
        // Switches on the accept-all item too when the terms were accepted one by one. Locking the
        // toggles then keeps the display matching the agreement, which can no longer be undone
        // here.
        if (!item->IsOn()) item->SetIsOn(true, false);
        item->SetInteractable(false);
    }
    // Recorded before the message appears, so the agreement does not depend on the player
    // confirming the box.
    Options::SetTermsAndPrivacyAgreed(true);
    m_messageIn = MESSAGE_DELAY;
}

void UIKRStipulation::OnUpdate() {
    if (m_messageIn < 0.f) return;
    m_messageIn -= Time::DeltaTime();
    if (m_messageIn > 0.f) return;
    m_messageIn = -1.f;
    ShowMessage();
}

void UIKRStipulation::ShowMessage() {
    const std::string date = Culture::Current().LongDate(Culture::Today());
    const std::string message = TextTable::FormattedLocalize("agreed_terms", date, std::string("Tavrin"));
    // The box may be confirmed after this dialog has gone, so the callback holds a Ref and checks
    // it instead of capturing this.
    Ref<UILayer> self(this);
    UIMessageBox::Show(TextTable::Localize("noti"), message, TextTable::Localize("confirm"), [self] {
        if (UILayer* layer = self.Get()) layer->Close();
    });
}

// --- Withdraw ----------------------------------------------------------------------------------

void UIWithdrawConsent::RegisterTemplate() {
    const Vector2 size(900.f, 860.f);
    ScreenKit::RegisterDialog<UIWithdrawConsent>(LAYER_NAME, size, true, [size](UIWithdrawConsent* dialog, Transform* p) {
        ScreenKit::Title(p, TextTable::Localize("withdraw_title"), size.x + 200.f);
        ScreenKit::Body(p, TextTable::Localize("withdraw_message"), Vector2(760.f, 260.f), 60.f);
        // ButtonPair fills in both pointers, the cancelling button first; they are used right
        // after it.
        Button* keep = nullptr;
        Button* withdraw = nullptr;
        ScreenKit::ButtonPair(p, keep, withdraw, TextTable::Localize("cancel"), TextTable::Localize("withdraw"), -260.f,
                              Color(0.86f, 0.3f, 0.3f, 1.f));
        withdraw->GetObject().SetName("WithdrawButton");
        ScreenKit::OnClick(keep, [dialog] { dialog->Close(); });
        ScreenKit::OnClick(withdraw, [dialog] { dialog->OnWithdraw(); });
    });
}

// Cancel closes without coming here, so the callback runs only for a real withdrawal. The
// IsClosing test ignores further taps while the dialog goes away.
void UIWithdrawConsent::OnWithdraw() {
    if (IsClosing()) return;
    if (OnWithdrawCallback) {
        // Moved to a local first, so the callback may replace or clear the member while it runs.
        // The explicit nullptr is needed because a moved-from std::function is left in an
        // unspecified state.
        std::function<void()> callback = std::move(OnWithdrawCallback);
        OnWithdrawCallback = nullptr;
        callback();
    }
    Close();
}

// --- Message box -------------------------------------------------------------------------------

void UIMessageBox::RegisterTemplate() {
    const Vector2 size(880.f, 760.f);
    ScreenKit::RegisterDialog<UIMessageBox>(LAYER_NAME, size, false, [size](UIMessageBox* box, Transform* p) {
        // The texts are built empty, since one template serves every message; Show fills them in
        // after opening.
        box->m_captionText = ScreenKit::Title(p, "", size.x + 200.f);
        box->m_messageText = ScreenKit::Body(p, "", Vector2(760.f, 300.f), 40.f);
        Button* button = ScreenKit::WideButton(p, "", ScreenStyle::ACCENT, "ConfirmButton", -240.f, 480.f);
        box->m_buttonText = button->GetObject().GetComponentInChildren<Label>(true);
        ScreenKit::OnClick(button, [box] { box->OnButton(); });
        box->m_defaultSelectable = button;
    });
}

// Returns nullptr when there is no UIManager or the layer does not open. The action is then
// dropped without being run, so a caller that depends on it must check the result.
UIMessageBox* UIMessageBox::Show(const std::string& caption, const std::string& message, const std::string& buttonText,
                                 std::function<void()> action) {
    auto* ui = Present<Orvix::UI::UIManager>();
    UIMessageBox* box = ui ? ui->Open<UIMessageBox>(LAYER_NAME) : nullptr;
    if (!box) return nullptr;
    if (box->m_captionText) box->m_captionText->SetText(caption);
    if (box->m_messageText) box->m_messageText->SetText(message);
    if (box->m_buttonText) box->m_buttonText->SetText(buttonText);
    box->m_action = std::move(action);
    return box;
}

// Takes the action out before running it, as OnWithdraw does, so a second tap cannot run it again.
// The action comes before Close, so the box is still open while it runs.
void UIMessageBox::OnButton() {
    if (IsClosing()) return;
    if (m_action) {
        std::function<void()> action = std::move(m_action);
        m_action = nullptr;
        action();
    }
    Close();
}

}  // namespace Tavrin

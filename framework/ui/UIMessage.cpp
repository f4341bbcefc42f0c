/*
 * Builds the message box and fills it from the untyped argument list given when it opens. The
 * registered builder lays out the panel and hands its labels and buttons to the layer, OnCreate
 * ties each button to its handler, and OnOpen turns the arguments into texts and stored actions. A
 * click reaches the handler, which starts the closing and then runs the action stored for that
 * side. The button fields must be set before OnCreate runs, because it skips null ones.
 */
#include "framework/ui/UIMessage.h"

#include <any>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/ui/UIFactory.h"

namespace Orvix::UI {

namespace {

// Takes a slot holding a std::string or a const char*. The pointer form of any_cast gives null on
// a type mismatch instead of throwing, so an empty slot, a null C string or another type ends up
// as an empty text.
std::string TextOf(const std::any& slot) {
    if (const auto* s = std::any_cast<std::string>(&slot)) return *s;
    if (const auto* c = std::any_cast<const char*>(&slot)) return *c ? *c : "";
    return {};
}

// An empty slot and an empty callback both mean "no action".
std::function<void()> ActionOf(const std::any& slot) {
    // The slot must hold exactly std::function<void()>. A bare lambda stored in the std::any is a
    // different type and would count as no action.
    if (const auto* f = std::any_cast<std::function<void()>>(&slot)) return *f;
    return {};
}

}  // namespace

void UIMessage::RegisterTemplate() {
    Platform::Templates::Register("UI/Message", [](Platform::Object& root) {
        using namespace Platform;
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<AlphaGroup>();
        Image* scrim = Platform::UI::CreateImage(&root.GetTransform(), Color(0.05f, 0.06f, 0.1f, 0.55f), Vector2(0.f), "Scrim");
        scrim->Rect().Stretch();
        Image* panel = Platform::UI::CreatePanel(&root.GetTransform(), Vector2(880.f, 640.f));
        Transform* p = &panel->GetTransform();
        Label* caption = Platform::UI::CreateLabel(p, "", 64.f, Vector2(780.f, 100.f), FontStyle::Display, "Caption");
        caption->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -90.f), Vector2(780.f, 100.f));
        caption->SetColor(Color(0.12f, 0.13f, 0.18f, 1.f));
        Label* message = Platform::UI::CreateLabel(p, "", 44.f, Vector2(760.f, 280.f), FontStyle::Body, "Message");
        message->SetWrap(true);
        message->SetColor(Color(0.22f, 0.24f, 0.3f, 1.f));
        message->Rect().SetAnchoredPosition(Vector2(0.f, 20.f));
        Button* left = Platform::UI::CreateButton(p, "", Vector2(360.f, 130.f), Color(0.26f, 0.55f, 0.96f, 1.f), "Left");
        // The two buttons are 400 apart and 360 wide, which leaves a gap of 40 between them.
        left->Rect().Place(Vector2(0.5f, 0.f), Vector2(-200.f, 110.f), Vector2(360.f, 130.f));
        Button* right = Platform::UI::CreateButton(p, "", Vector2(360.f, 130.f), Color(0.55f, 0.58f, 0.66f, 1.f), "Right");
        right->Rect().Place(Vector2(0.5f, 0.f), Vector2(200.f, 110.f), Vector2(360.f, 130.f));
        auto* layer = root.AddComponent<UIMessage>();
        layer->m_closeByBackkey = true;
        // The content is the panel and not the root, so the scrim lies outside it.
        layer->m_contentTransform = p;
        layer->m_captionText = caption;
        layer->m_messageText = message;
        layer->m_leftButton = left;
        // Depends on CreateButton giving the button a child named "Text" that carries the Label.
        layer->m_leftButtonText = left->GetObject().GetTransform().Find("Text")->GetObject().GetComponent<Label>();
        layer->m_rightButton = right;
        layer->m_rightButtonText = right->GetObject().GetTransform().Find("Text")->GetObject().GetComponent<Label>();
    });
}

void UIMessage::OnCreate() {
    UILayer::OnCreate();
    Platform::Ref<UIMessage> self(this);
    // The listener looks up the handler's stored action only at the click, so OnOpen can set
    // actions without touching the listeners.
    if (m_leftButton) m_leftButton->onClick.AddListener([self] {
        if (UIMessage* m = self.Get()) m->OnLeftButton();
    });
    if (m_rightButton) m_rightButton->onClick.AddListener([self] {
        if (UIMessage* m = self.Get()) m->OnRightButton();
    });
}

void UIMessage::OnOpen() {
    UILayer::OnOpen();
    const UIArgs& args = Arguments();
    if (m_captionText) m_captionText->SetText(args.size() > 0 ? TextOf(args[0]) : std::string());
    if (m_messageText) m_messageText->SetText(args.size() > 1 ? TextOf(args[1]) : std::string());
    Platform::Ref<UIMessage> self(this);
    // Replaces an empty action by one that closes the box, so an action that went through here is
    // never empty.
    auto orClose = [self](std::function<void()> action) -> std::function<void()> {
        if (action) return action;
        return [self] {
            if (UIMessage* m = self.Get()) m->Close();
        };
    };
    if (args.size() == 6) {
        if (m_leftButton) m_leftButton->GetObject().SetActive(true);
        if (m_rightButton) m_rightButton->GetObject().SetActive(true);
        m_leftAction = orClose(ActionOf(args[2]));
        if (m_leftButtonText) m_leftButtonText->SetText(TextOf(args[3]));
        m_rightAction = orClose(ActionOf(args[4]));
        if (m_rightButtonText) m_rightButtonText->SetText(TextOf(args[5]));
    } else if (args.size() == 4) {
        // Only x changes, from the template's -200 to 0; the height above the panel's edge is
        // kept.
        if (m_leftButton) {
            m_leftButton->GetObject().SetActive(true);
            // One button sits in the middle.
            m_leftButton->Rect().SetAnchoredPosition(Platform::Vector2(0.f, m_leftButton->Rect().AnchoredPosition().y));
        }
        if (m_rightButton) m_rightButton->GetObject().SetActive(false);
        m_leftAction = orClose(ActionOf(args[2]));
        if (m_leftButtonText) m_leftButtonText->SetText(TextOf(args[3]));
    }
}

// A box already on its way out ignores its buttons: a second tap must not run the action again.
void UIMessage::OnLeftButton() {
    if (IsClosing()) return;
    // Closing comes first so that IsClosing can already turn away a repeated click while the
    // action runs.
    Close();
    if (m_leftAction) {
        // Runs a copy, because an action that leads to m_leftAction being reassigned would
        // otherwise destroy the function while it executes.
        std::function<void()> action = m_leftAction;
        action();
    }
}

void UIMessage::OnRightButton() {
    if (IsClosing()) return;
    Close();
    if (m_rightAction) {
        std::function<void()> action = m_rightAction;
        action();
    }
}

}  // namespace Orvix::UI

/*
 * Plays the tutorial as a list of steps filled in by the template and walked by m_guideIndex.
 * SetGuide carries out one step and OnNext moves to the following one: messages wait for the
 * player's tap, demo steps move on by themselves, and the pet step hands over to the reward dialog
 * and resumes in AfterPet. Running past the end of the list closes the dialog. Taps are held off
 * by m_waitingForPet during the pet step and by the control group's scale while a message comes
 * in.
 */
#include "game/screens/UITutorial.h"

#include "framework/table/TextTable.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/progression/Rewards.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ScreenStyle.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin {

using namespace Platform;
using Orvix::Table::TextTable;
using ScreenKit::Present;

namespace {
// Also the time MessageRoutine waits for the old message to shrink away, so the text changes when
// the box is at zero size.
constexpr float POP = 0.5f;
constexpr const char* HAND = "\xee\xa4\x93";  // U+E913, a finger tapping

// Ends any tween still running on the transform first, so two of them never pull its scale in
// different directions.
void PopScale(Transform& t, float to, Ease ease) {
    Tween::Kill(t);
    Tween::Scale(t, to, POP).SetEase(ease);
}
}  // namespace

void UITutorial::RegisterTemplate() {
    Templates::Register(std::string("UI/") + LAYER_NAME, [](Object& root) {
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<AlphaGroup>();
        Image* scrim = ScreenStyle::Scrim(&root.GetTransform());
        scrim->SetColor(Color(0.f, 0.f, 0.f, 0.3f));
        auto* dialog = root.AddComponent<UITutorial>();
        dialog->m_closeByBackkey = true;
        Transform* top = &root.GetTransform();
        using G = GuideType;
        // Order matters: the demo stays visible from ActivateDemo to InactivateDemo, so behind the
        // tap, trim and perfect messages. Only Message steps read the second field, a text id; the
        // others leave it empty.
        dialog->m_guides = {{G::Message, "tutorial_welcome"}, {G::ActivateDemo, ""},     {G::Message, "tutorial_tap"},
                            {G::Message, "tutorial_trim"},    {G::Message, "tutorial_perfect"}, {G::InactivateDemo, ""},
                            {G::Message, "tutorial_fever"},   {G::ActivatePet, ""},      {G::Message, "tutorial_pet"},
                            {G::Message, "tutorial_start"}};

        // The speech box in the upper half, clear of the tower's top.
        Image* speech = UI::CreatePanel(top, Vector2(900.f, 420.f), 40.f, "SpeechBox");
        speech->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -520.f), Vector2(900.f, 420.f));
        dialog->m_messageAnchor = &speech->GetTransform();
        dialog->m_messageText = ScreenStyle::PanelLabel(&speech->GetTransform(), "", 50.f, Vector2(800.f, 340.f));
        dialog->m_messageText->SetWrap(true);

        // The demonstration: a block sliding over the tower and the finger that drops it.
        Object* demo = &UI::CreateRect(top, "GuideGroup", Vector2(600.f, 300.f))->GetObject();
        demo->GetComponent<RectTransform>()->SetAnchoredPosition(Vector2(0.f, -80.f));
        Image* block = UI::CreateImage(&demo->GetTransform(), ScreenStyle::ACCENT, Vector2(260.f, 90.f), "DemoBlock");
        block->SetRounded(16.f);
        block->SetRaycastTarget(false);
        block->Rect().SetAnchoredPosition(Vector2(-160.f, 60.f));
        // Sweeps between -160 and 160 without end, 1.2 s each way. The finger below takes 0.6 s
        // down and 0.6 s back, so it presses once per crossing.
        Tween::LocalMoveX(block->GetTransform(), 160.f, 1.2f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
        // The code point lies in Unicode's private use area, so it needs the icon font; a text
        // font has no standard glyph for it.
        Label* hand = UI::CreateLabel(&demo->GetTransform(), HAND, 150.f, Vector2(180.f), FontStyle::Icon, "Hand");
        hand->SetColor(Color(1.f));
        hand->SetShadow(true);
        hand->Rect().SetAnchoredPosition(Vector2(0.f, -90.f));
        Tween::Scale(hand->GetTransform(), 0.85f, 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
        dialog->m_guideGroup = demo;

        // The control that moves on, in the thumb's reach.
        Object* control = &UI::CreateRect(top, "ControlGroup", Vector2(620.f, 170.f))->GetObject();
        control->GetComponent<RectTransform>()->Place(Vector2(0.5f, 0.f), Vector2(0.f, 420.f), Vector2(620.f, 170.f));
        Button* next = UI::CreateButton(&control->GetTransform(), TextTable::Localize("tutorial_next"), Vector2(620.f, 170.f),
                                        ScreenStyle::ACCENT, "NextButton");
        ScreenKit::OnClick(next, [dialog] { dialog->OnNext(); });
        dialog->m_defaultSelectable = next;
        dialog->m_controlGroup = control;
    });
}

void UITutorial::OnCreate() {
    UILayer::OnCreate();
    if (m_messageAnchor) m_messageAnchor->SetLocalScale(Vector3(0.f));
    if (m_guideGroup) m_guideGroup->SetActive(false);
}

void UITutorial::OnOpen() {
    UILayer::OnOpen();
    m_guideIndex = 0;
    SetGuide(0);
}

// Returns false when the index is outside the list, which callers take as the end and answer with
// Close. m_guideIndex must already equal index, because the demo steps call OnNext, which advances
// from m_guideIndex. They still return true afterwards: the nested call has already dealt with the
// end of the list.
bool UITutorial::SetGuide(int index) {
    if (index < 0 || index >= static_cast<int>(m_guides.size())) return false;
    const Guide& guide = m_guides[static_cast<size_t>(index)];
    switch (guide.m_guideType) {
        case GuideType::Message:
            // A message still coming in is stopped, so that two routines do not write the same
            // label and box.
            StopRoutine("Message");
            StartRoutine("Message", MessageRoutine(guide.m_param));
            return true;
        case GuideType::ActivatePet:
            ClearMessage();
            SupplyRandomPet();
            return true;
        case GuideType::ActivateDemo:
        case GuideType::InactivateDemo:
            if (m_guideGroup) m_guideGroup->SetActive(guide.m_guideType == GuideType::ActivateDemo);
            OnNext();
            return true;
    }
    return false;
}

// Does nothing while closing or while the pet's dialog is up. The closing test also guards the
// subscript below, as m_guideIndex is one past the list after the last step. The scale test
// applies to Message steps alone, so demo steps can pass through with the button hidden; a tap
// counts once the button has grown to half size.
void UITutorial::OnNext() {
    if (IsClosing() || m_waitingForPet) return;
    // The button is gone while a message comes in; a tap then belongs to no step.
    if (m_controlGroup && m_controlGroup->GetTransform().LocalScale().x < 0.5f &&
        m_guides[static_cast<size_t>(m_guideIndex)].m_guideType == GuideType::Message)
        return;
    m_guideIndex += 1;
    if (!SetGuide(m_guideIndex)) Close();
}

// The id is taken by value because the routine is suspended between its waits and needs a copy of
// its own. The first message finds an empty label and appears at once; later ones first spend POP
// shrinking the old text.
Routine UITutorial::MessageRoutine(std::string textId) {
    if (m_controlGroup) m_controlGroup->GetTransform().SetLocalScale(Vector3(0.f));
    if (m_messageText && !m_messageText->Text().empty()) {
        ClearMessage();
        co_await WaitSeconds(POP);
    }
    if (m_messageText) m_messageText->SetText(TextTable::Localize(textId));
    if (m_messageAnchor) {
        m_messageAnchor->SetLocalScale(Vector3(0.f));
        PopScale(*m_messageAnchor, 1.f, Ease::OutBack);
    }
    // Counted from the start of the pop: the box is full size after 0.5 s, which leaves another
    // 0.5 s to read before the button appears.
    co_await WaitSeconds(1.f);
    if (m_controlGroup) PopScale(m_controlGroup->GetTransform(), 1.f, Ease::OutBack);
}

// Only the box shrinks; the label keeps its text. Empty text therefore means no message has been
// shown yet, and the box is set to zero without a tween.
void UITutorial::ClearMessage() {
    if (!m_messageAnchor) return;
    if (!m_messageText || m_messageText->Text().empty())
        m_messageAnchor->SetLocalScale(Vector3(0.f));
    else
        PopScale(*m_messageAnchor, 0.f, Ease::InBack);
}

void UITutorial::SupplyRandomPet() {
    Player* player = Player::Instance();
    auto* pets = Present<PetManager>();
    const int32_t id = pets ? pets->GetRandomFromUnownedList() : -1;
    if (!player || id < 0) {
        // No pet to give (none left, or no pets in this build): the guide goes on without one.
        OnNext();
        return;
    }
    // The pet is given and made current before the dialog opens, because that dialog only presents
    // it.
    player->AddPet(id);
    player->SetPet(id);
    ScreenKit::SaveOrTell(*player);
    if (m_controlGroup) m_controlGroup->SetActive(false);
    // Set before the dialog opens, so OnNext ignores calls until AfterPet clears it.
    m_waitingForPet = true;
    auto* ui = Present<Orvix::UI::UIManager>();
    // The reward dialog unpacks exactly these types, a RewardType and then an int32_t.
    Orvix::UI::UILayer* reward = ui ? ui->Open("Reward", {std::any(RewardType::Pet), std::any(id)}) : nullptr;
    // The tutorial may be gone by the time the reward dialog closes, so the callback holds a Ref
    // and checks it.
    Ref<UITutorial> self(this);
    auto after = [self] {
        if (UITutorial* tutorial = self.Get()) tutorial->AfterPet();
    };
    // With no dialog to wait for, the step finishes straight away; otherwise the waiting flag
    // would stay set and the tutorial would be stuck.
    if (reward)
        reward->OnClosedCallback = after;
    else
        after();
}

// The flag is cleared before the next step starts, since that step may rely on OnNext, which
// refuses to run while it is set. With the list above, this goes from index 7 to the message at 8.
void UITutorial::AfterPet() {
    m_waitingForPet = false;
    if (m_controlGroup) m_controlGroup->SetActive(true);
    if (auto* pets = Present<PetManager>()) pets->ActivatePet();
    m_guideIndex += 1;
    if (!SetGuide(m_guideIndex)) Close();
}

}  // namespace Tavrin

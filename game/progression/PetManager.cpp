/*
 * Keeps the one live pet at its anchor and runs the speech bubble above it. ActivatePet compares
 * the player's equipped pet with the current id and lets SetPet swap the objects, the old one
 * flying off while the new one pops in. ShowSpeech picks a line in the current language and opens
 * the bubble; OnUpdate then counts its time down, moves it along with the anchor and closes it.
 * Pet ids are positions in m_petTemplates.
 */
#include "game/progression/PetManager.h"

#include "framework/core/EventMessenger.h"
#include "framework/core/Message.h"
#include "framework/table/TextTable.h"
#include "game/progression/Player.h"
#include "game/progression/Rewards.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace Tavrin {

using Platform::Vector3;

void PetManager::OnInitialize() {
    if (Platform::Object* bubble = m_speechBubbleAnchor.Get()) {
        // Starts at zero scale and switched off, the same state in which HideSpeech leaves the
        // bubble.
        bubble->GetTransform().SetLocalScale(Vector3(0.f));
        bubble->SetActive(false);
    }
    EventMessenger::AddListener(Message::UpdatePet, MessengerAction::Bind<&PetManager::OnUpdatePet>(this));
    m_listening = true;
}

void PetManager::OnDestroy() {
    SingletonBehaviour::OnDestroy();
    // The flag keeps an object that was destroyed without being initialised from removing a
    // listener it never added.
    if (m_listening) EventMessenger::RemoveListener(Message::UpdatePet, MessengerAction::Bind<&PetManager::OnUpdatePet>(this));
    m_listening = false;
}

const Platform::Template* PetManager::FindTemplate(int32_t id) const {
    // Valid ids run from 0 to Count() - 1. Anything else, such as the -1 that ActivatePet uses
    // without a player, gives null, and the callers take that as "no pet".
    if (id < 0 || id >= Count()) return nullptr;
    return m_petTemplates[static_cast<size_t>(id)];
}

std::string PetManager::GetName(int32_t id) const {
    const Platform::Template* recipe = FindTemplate(id);
    return recipe ? recipe->name : std::string();
}

Pet* PetManager::InstantiatePet(int32_t id) const {
    const Platform::Template* recipe = FindTemplate(id);
    if (!recipe) return nullptr;
    Platform::Object* object = Platform::Instantiate(*recipe);
    Pet* pet = object ? object->GetComponent<Pet>() : nullptr;
    // A template that builds an object without a Pet would leave it in the scene with no owner, so
    // it is destroyed here and the caller gets null.
    if (object && !pet) {
        Orvix::Log::Error("Pet template without a pet - " + recipe->name);
        Platform::Object::Destroy(object);
    }
    return pet;
}

int32_t PetManager::GetRandomFromUnownedList() const {
    const Player* player = Player::Instance();
    // Without a player no id counts as owned, so the draw is made among all pets.
    return RewardDraw::RandomUnowned(Count(), [player](int32_t id) { return player && player->HasPet(id); });
}

void PetManager::SetPet(int32_t id) {
    if (Pet* old = m_currentPet.Get()) {
        Platform::Transform& t = old->GetTransform();
        // The pop-in may still be running; the fly-away replaces it.
        Platform::Tween::Kill(t);
        Platform::Tween::MoveY(t, t.Position().y + 10.f, 0.5f).SetEase(Platform::Ease::InBack);
        Platform::Object* object = &old->GetObject();
        // The callback holds a Ref and not a pointer, because the object may be gone before the
        // half second is over.
        Platform::Tween::Scale(t, Vector3(0.f), 0.5f).SetEase(Platform::Ease::InBack).OnComplete([object = Platform::Ref<Platform::Object>(object)] {
            if (Platform::Object* o = object.Get()) Platform::Object::Destroy(o);
        });
        // The old pet stays in the scene while it flies off; clearing the flag silences its jumps,
        // and the reset frees the slot for the new one.
        old->SetActivated(false);
        m_currentPet.Reset();
    }
    // Stored even when no pet can be made for it, so ActivatePet does not try the same id again on
    // each call.
    m_curPetId = id;
    Pet* pet = InstantiatePet(id);
    m_currentPet = pet;
    if (!pet) return;
    pet->SetState(Pet::PetState::Ready);
    pet->SetActivated(true);
    Platform::Transform& t = pet->GetTransform();
    Platform::Object* anchor = m_petAnchor.Get();
    // The parent is set before the local values, which then place the pet exactly on the anchor.
    // Without an anchor it has no parent and stands at the origin.
    t.SetParent(anchor ? &anchor->GetTransform() : nullptr, false);
    t.SetLocalPosition(Vector3(0.f));
    t.SetLocalRotation(Platform::IdentityRotation());
    t.SetLocalScale(Vector3(0.f));
    Platform::Tween::Scale(t, Vector3(1.f), 0.5f).SetEase(Platform::Ease::OutBack);
}

void PetManager::ActivatePet() {
    const Player* player = Player::Instance();
    const int32_t equipped = player ? player->Pet() : -1;
    // Swaps only on a change, so activating the same pet again does not replay the pop-in. An
    // equipped id of -1 sends the current pet away and brings no new one.
    if (m_curPetId != equipped) SetPet(equipped);
    if (Pet* pet = m_currentPet.Get()) {
        pet->SetState(Pet::PetState::Ready);
        pet->SetActivated(true);
    }
}

void PetManager::ShowSpeech(SpeechType speechType, float duration) {
    for (size_t i = 0; i < m_speeches.size(); ++i) {
        if (m_speeches[i].m_speechType != speechType) continue;
        const std::vector<std::string>* lines = LocalizedLines(i);
        // The first entry of the wanted type decides: if it has no lines, nothing is shown, and
        // later entries of that type are not tried.
        if (!lines || lines->empty()) return;
        const int pick = Platform::Random::Range(0, static_cast<int>(lines->size()));
        ShowSpeechBubble((*lines)[static_cast<size_t>(pick)], duration);
        return;
    }
}

const std::vector<std::string>* PetManager::LocalizedLines(size_t speech) {
    const int language = static_cast<int>(Orvix::Table::TextTable::CurrentLanguage());
    // The translated lines are kept between calls and rebuilt when the language or the message ids
    // differ. The ids are compared by content because m_speeches can be replaced from outside, as
    // PetCatalog::Configure does.
    bool same = language == m_localizedLanguage && m_localizedIds.size() == m_speeches.size();
    for (size_t s = 0; same && s < m_speeches.size(); ++s) same = m_localizedIds[s] == m_speeches[s].m_messages;
    if (!same) {
        m_localizedLanguage = language;
        m_localizedIds.clear();
        m_localizedLines.assign(m_speeches.size(), {});
        for (size_t s = 0; s < m_speeches.size(); ++s) {
            m_localizedIds.push_back(m_speeches[s].m_messages);
            for (const std::string& id : m_speeches[s].m_messages) m_localizedLines[s].push_back(Orvix::Table::TextTable::Localize(id));
        }
    }
    // The pointer leads into the stored lines and holds only until the next rebuild, so use it at
    // once and do not keep it.
    return speech < m_localizedLines.size() ? &m_localizedLines[speech] : nullptr;
}

void PetManager::ShowSpeechBubble(const std::string& text, float duration) {
    // A new text replaces the time left from the previous one; the two are not added up.
    m_visibleTime = duration;
    m_isVisibleSpeechBubble = true;
    if (Platform::Object* bubble = m_speechBubbleAnchor.Get()) {
        Platform::Transform& t = bubble->GetTransform();
        // A hide still shrinking the bubble would switch it off when it ends.
        Platform::Tween::Kill(t);
        bubble->SetActive(true);
        t.SetLocalScale(Vector3(0.f));
        Platform::Tween::Scale(t, Vector3(1.f), 0.35f).SetEase(Platform::Ease::OutBack);
    }
    if (SpeechBubbleText* label = m_speechBubbleText.Get()) label->SetText(text);
}

void PetManager::HideSpeech() {
    if (!m_isVisibleSpeechBubble) return;
    // Cleared before the shrink starts, so OnUpdate stops counting and a second call cannot
    // restart the tween.
    m_isVisibleSpeechBubble = false;
    m_visibleTime = 0.f;
    Platform::Object* bubble = m_speechBubbleAnchor.Get();
    if (!bubble) return;
    Platform::Tween::Kill(bubble->GetTransform());
    Platform::Tween::Scale(bubble->GetTransform(), Vector3(0.f), 0.35f)
        .SetEase(Platform::Ease::InBack)
        .OnComplete([bubble = Platform::Ref<Platform::Object>(bubble)] {
            if (Platform::Object* o = bubble.Get()) o->SetActive(false);
        });
}

void PetManager::OnUpdate() {
    SingletonBehaviour::OnUpdate();
    if (m_isVisibleSpeechBubble) UpdateSpeechBubble();
}

void PetManager::UpdateSpeechBubble() {
    m_visibleTime -= Platform::Time::DeltaTime();
    if (m_visibleTime <= 0.f) HideSpeech();
    Platform::Object* bubble = m_speechBubbleAnchor.Get();
    Platform::Object* anchor = m_petAnchor.Get();
    if (!bubble || !anchor || !Orvix::UI::UIManager::IsValidInstance()) return;
    const Platform::Transform& a = anchor->GetTransform();
    // The height follows the anchor's own scale: 2 units above it at scale 1, and 1 unit at scale
    // 0.5.
    const Vector3 above = a.Position() + Vector3(0.f, 1.f, 0.f) * (2.f * a.LocalScale().y);
    // A point on the screen-space canvases, whichever one the bubble hangs under.
    bubble->GetTransform().SetPosition(Orvix::UI::UIManager::Instance()->WorldToCanvasPosition(above));
}

}  // namespace Tavrin

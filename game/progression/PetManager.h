#pragma once
// The pets of the game: the templates (a pet's id is its index), the pet on the tower's pet
// anchor, swapping it with a short animation when the equipped pet changes, a random pet the
// player does not own, and the speech bubble with a random localised line for each kind of
// moment. A scene singleton.
//
// The bubble anchor lives on the UI canvas: each frame it is shown, it is placed at the canvas
// point above the pet anchor (UIManager::WorldToCanvasPosition), and its scale pops in and out.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/SingletonBehaviour.h"
#include "game/progression/Pet.h"
#include "game/progression/SpeechBubbleText.h"
#include "platform/core/Ref.h"

namespace Platform {
class Object;
struct Template;
}  // namespace Platform

namespace Tavrin {

class PetManager : public Orvix::Generic::SingletonBehaviour<PetManager> {
public:
    enum class SpeechType { StartPlay = 0, Playing = 1, Result = 2, Record = 3 };

    struct Speech {
        SpeechType m_speechType = SpeechType::StartPlay;
        std::vector<std::string> m_messages;  // text ids
    };

    Platform::Ref<Platform::Object> m_petAnchor;
    Platform::Ref<Platform::Object> m_speechBubbleAnchor;
    Platform::Ref<SpeechBubbleText> m_speechBubbleText;
    std::vector<const Platform::Template*> m_petTemplates;
    std::vector<Speech> m_speeches;

    int32_t Count() const { return static_cast<int32_t>(m_petTemplates.size()); }
    // None for an id outside the templates.
    const Platform::Template* FindTemplate(int32_t id) const;
    // The template's name (a text id); empty for an id outside the templates.
    std::string GetName(int32_t id) const;
    // A new pet object named like its template; none for an id outside the templates.
    Pet* InstantiatePet(int32_t id) const;
    // A random id the player does not own, or -1 when every pet is owned.
    int32_t GetRandomFromUnownedList() const;

    // Replaces the pet on the anchor: the old one flies up, shrinks and is destroyed; the new one
    // pops in, Ready and activated. An id without a template leaves the anchor empty.
    void SetPet(int32_t id);
    // Makes the anchor show the profile's equipped pet, Ready and activated.
    void ActivatePet();
    Pet* CurrentPet() const { return m_currentPet.Get(); }
    int32_t CurrentPetId() const { return m_curPetId; }

    void ShowSpeech(SpeechType speechType, float duration = 2.f);
    // A new line while a bubble is shown replaces the text and restarts the pop-in and timer.
    void ShowSpeechBubble(const std::string& text, float duration);
    void HideSpeech();
    bool IsVisibleSpeechBubble() const { return m_isVisibleSpeechBubble; }
    float VisibleTime() const { return m_visibleTime; }

    void OnUpdate() override;
    void OnDestroy() override;

protected:
    void OnInitialize() override;

private:
    void UpdateSpeechBubble();
    void OnUpdatePet() { ActivatePet(); }
    // The lines of m_speeches in the current language, made again only when it changes, so a
    // line shown during a round costs no allocation.
    const std::vector<std::string>* LocalizedLines(size_t speech);

    int32_t m_curPetId = -1;
    Platform::Ref<Pet> m_currentPet;
    bool m_isVisibleSpeechBubble = false;
    float m_visibleTime = 0.f;
    bool m_listening = false;
    std::vector<std::vector<std::string>> m_localizedLines;
    std::vector<std::vector<std::string>> m_localizedIds;  // what m_localizedLines were made from
    int m_localizedLanguage = -1;
};

}  // namespace Tavrin

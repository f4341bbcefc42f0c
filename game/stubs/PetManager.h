#pragma once
// The pet manager as far as the play board needs it, until the pets issue lands: no pet templates
// and no speech lines are configured, so there is never a pet on the anchor and a speech request
// shows nothing (requests are counted for tests).
#include "framework/core/SingletonBehaviour.h"
#include "game/stubs/Pet.h"

namespace Tavrin {

class PetManager : public Orvix::Generic::SingletonBehaviour<PetManager> {
public:
    enum class SpeechType { StartPlay = 0, Playing = 1, Result = 2, Record = 3 };

    Pet* CurrentPet() const { return nullptr; }
    void ShowSpeech(SpeechType speechType, float duration = 2.f) { ++m_speechRequests; }
    void HideSpeech() {}
    int SpeechRequests() const { return m_speechRequests; }

protected:
    void OnInitialize() override {}

private:
    int m_speechRequests = 0;
};

}  // namespace Tavrin

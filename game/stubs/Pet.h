#pragma once
// A companion pet on the tower, as far as the play board needs it until the pets issue lands: no
// animation controller is configured, so the reactions have nothing to play.
#include "game/stacking/Entity.h"

namespace Tavrin {

class Pet : public Entity {
public:
    enum class PetState { Show = 0, Ready = 1, Play = 2 };

    void SetState(PetState state) { m_state = state; }
    PetState State() const { return m_state; }
    void Jump(float duration) {}
    void GameOver() {}
    bool IsActivated() const { return m_isActivated; }
    void SetActivated(bool activated) { m_isActivated = activated; }

private:
    PetState m_state = PetState::Show;
    bool m_isActivated = false;
};

}  // namespace Tavrin

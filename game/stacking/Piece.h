#pragma once
// The trimmed-off overhang: falls under physics for m_lifeTime seconds, then freezes where it is
// until its owner returns it to the pool.
#include "game/stacking/Entity.h"

namespace Platform {
class Rigidbody;
}

namespace Tavrin {

class Piece : public Entity {
public:
    Piece() : Entity(UPDATE) {}

    float m_lifeTime = 1.f;

    void OnCreate() override;
    void Activate();
    void Inactivate();
    void OnUpdate() override;

    float LeftTime() const { return m_curLeftTime; }
    Platform::Rigidbody* Body() const { return m_rigidbody; }

private:
    Platform::Rigidbody* m_rigidbody = nullptr;
    float m_curLeftTime = 0.f;
};

}  // namespace Tavrin

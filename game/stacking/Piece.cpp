/*
 * Runs a cut-off piece on a countdown: Activate hands the body to physics and starts the clock,
 * OnUpdate runs it down, and Inactivate makes the body kinematic again.
 */
#include "game/stacking/Piece.h"

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace Tavrin {

void Piece::OnCreate() {
    Entity::OnCreate();
    m_rigidbody = GetObject().GetComponent<Platform::Rigidbody>();
}

void Piece::Activate() {
    if (m_rigidbody) {
        // A reused body may still carry the speed and spin of its last fall.
        m_rigidbody->SetVelocity(Platform::Vector3(0.f));
        m_rigidbody->SetAngularVelocity(Platform::Vector3(0.f));
        m_rigidbody->SetRotation(Platform::IdentityRotation());
        m_rigidbody->SetKinematic(false);
    }
    m_curLeftTime = m_lifeTime;
}

void Piece::Inactivate() {
    m_curLeftTime = 0.f;
    if (m_rigidbody) m_rigidbody->SetKinematic(true);
}

void Piece::OnUpdate() {
    if (m_curLeftTime <= 0.f) return;
    m_curLeftTime -= Platform::Time::DeltaTime();
    if (m_curLeftTime <= 0.f) Inactivate();
}

}  // namespace Tavrin

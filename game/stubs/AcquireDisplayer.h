#pragma once
// The acquisition display as far as the play board needs it, until the UI layers exist: with no
// items configured there is nothing to fly, so a flight only remembers where it was asked for.
#include <string>

#include "framework/core/SingletonBehaviour.h"
#include "platform/core/Math.h"

namespace Orvix::UI {

class AcquireDisplayer : public Orvix::Generic::SingletonBehaviour<AcquireDisplayer> {
public:
    void Activate(const std::string& itemName, const Platform::Vector3& startPosition, float delay = 0.f,
                  bool withSound = true) {
        ++m_requests;
        m_lastStart = startPosition;
    }
    void SetCollectPosition(const Platform::Vector3& position) { m_collectPosition = position; }

    int Requests() const { return m_requests; }
    const Platform::Vector3& LastStart() const { return m_lastStart; }

protected:
    void OnInitialize() override {}

private:
    Platform::Vector3 m_collectPosition{0.f};
    Platform::Vector3 m_lastStart{0.f};
    int m_requests = 0;
};

}  // namespace Orvix::UI

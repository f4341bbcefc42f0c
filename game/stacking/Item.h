#pragma once
// A collectible game point hovering above the tower; collected once per placement when the pet
// (on the physics layer "Pet") touches it.
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace Tavrin {

class Item : public Platform::Behaviour {
public:
    Item() : Platform::Behaviour(NONE) {}

    std::function<void(Item&)> OnCollectCallback;

    bool IsTriggered() const { return m_isTriggered; }
    void SetColor(const Platform::Color& color);

    void OnEnable() override;
    void OnTriggerContact(Platform::Object& other) override;

private:
    bool m_isTriggered = false;
};

}  // namespace Tavrin

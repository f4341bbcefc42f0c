#pragma once
// The acquisition effect: an icon of what the player gained pops up where it was gained, flies
// to the counter of the current HUD, plays the item's sound there and shrinks away. Positions
// are world positions of the displayer's space (screen pixels under the overlay canvas); the
// HUDs set where their counter is, gameplay and dialogs ask for flights. Icons come from and go
// back to the object pool, so a warm flight allocates nothing.
//
//   AcquireDisplayer::Instance()->Activate("gamepoints", where, 0.05f * i);
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/SingletonBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {
class AudioClip;
struct Template;
}  // namespace Platform

namespace Orvix::UI {

class AcquireDisplayer : public Generic::SingletonBehaviour<AcquireDisplayer> {
public:
    static constexpr float POP_SECONDS = 0.35f;
    static constexpr float ARRIVAL_PAUSE_SECONDS = 0.3f;
    static constexpr float SHRINK_SECONDS = 0.5f;

    struct Item {
        std::string m_name;  // matched exactly, letter case included
        const Platform::Template* m_template = nullptr;
        std::shared_ptr<Platform::AudioClip> m_audioClip;
    };

    float m_duration = 0.5f;
    std::vector<Item> m_items;

    // One flight of the named item from a world position. An unknown name logs
    // "Item not found - name: <name>" and starts nothing.
    void Activate(std::string_view itemName, const Platform::Vector3& startPosition, float delay = 0.f,
                  bool withSound = true);
    void SetCollectPosition(const Platform::Vector3& position) { m_collectPosition = position; }
    const Platform::Vector3& CollectPosition() const { return m_collectPosition; }
    const Item* FindItem(std::string_view itemName) const;
    // A round icon template for an item: a disc of `color` with a lighter ring and a shine, the
    // look of a coin. Registered once per path.
    static void RegisterRoundIcon(const std::string& path, const Platform::Color& color, float diameter = 96.f);
    static void ChangeLayersRecursively(Platform::Transform& transform, int layer);

    // Icons on screen now (flights still waiting for their delay are not counted).
    int IconsInFlight() const;
    // Seconds from the call to the icon's return to the pool.
    float FlightSeconds(float delay = 0.f) const {
        return (delay > 0.f ? delay : 0.f) + POP_SECONDS + m_duration + ARRIVAL_PAUSE_SECONDS + SHRINK_SECONDS;
    }

    void OnDisable() override;

protected:
    void OnInitialize() override;

private:
    Platform::Routine Flight(size_t item, Platform::Vector3 start, float delay, bool withSound);
    void Forget(Platform::Object* icon);

    Platform::Vector3 m_collectPosition{0.f};
    // Icons out of the pool, so a displayer switched off mid-flight gives them back.
    std::vector<Platform::Ref<Platform::Object>> m_flying;
};

}  // namespace Orvix::UI

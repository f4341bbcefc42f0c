/*
 * Plays the flight of collected item icons towards a counter. Activate looks up the item by name
 * and starts a Flight routine, which takes an icon from the pool, pops it up, moves it to
 * m_collectPosition, optionally plays a sound, shrinks the icon and returns it. Several flights
 * can overlap, each with its own icon. m_flying lists the icons currently out, so that OnDisable
 * can return those whose routines stopped half way.
 */
#include "framework/ui/AcquireDisplayer.h"

#include <algorithm>

#include "framework/core/Log.h"
#include "framework/core/ObjectPoolManager.h"
#include "framework/services/SoundManager.h"
#include "platform/core/Templates.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UIFactory.h"

namespace Orvix::UI {

void AcquireDisplayer::OnInitialize() { m_flying.reserve(64); }

const AcquireDisplayer::Item* AcquireDisplayer::FindItem(std::string_view itemName) const {
    for (const Item& item : m_items) {
        if (item.m_name == itemName) return &item;
    }
    return nullptr;
}

void AcquireDisplayer::RegisterRoundIcon(const std::string& path, const Platform::Color& color, float diameter) {
    // The first registration of a path wins; a later call with another colour or diameter changes
    // nothing.
    if (Platform::Templates::Has(path)) return;
    Platform::Templates::Register(path, [color, diameter](Platform::Object& root) {
        Platform::SpriteAtlas& atlas = Platform::SpriteAtlas::Shared();
        const Platform::Vector2 size(diameter);
        auto* rect = root.AddComponent<Platform::RectTransform>();
        rect->Place(Platform::Vector2(0.5f), Platform::Vector2(0.f), size);
        auto* disc = root.AddComponent<Platform::Image>();
        disc->SetSprite(atlas.Circle());
        disc->SetColor(color);
        disc->SetRaycastTarget(false);
        // Moves each channel 45% of the way to 1, so 0.2 becomes 0.56.
        const Platform::Color light = glm::mix(color, Platform::Color(1.f), 0.45f);
        Platform::Image* ring = Platform::UI::CreateImage(&root.GetTransform(), light, size * 0.78f, "Ring");
        ring->SetSprite(atlas.Ring());
        ring->SetRaycastTarget(false);
        Platform::Image* shine = Platform::UI::CreateImage(&root.GetTransform(), Platform::Color(1.f, 1.f, 1.f, 0.7f),
                                                           size * 0.22f, "Shine");
        shine->SetSprite(atlas.Circle());
        shine->SetRaycastTarget(false);
        // The offset scales with the icon: a diameter of 100 puts the shine at (-18, 18).
        shine->Rect().SetAnchoredPosition(Platform::Vector2(-diameter * 0.18f, diameter * 0.18f));
    });
}

void AcquireDisplayer::ChangeLayersRecursively(Platform::Transform& transform, int layer) {
    transform.GetObject().SetLayerRecursively(layer);
}

void AcquireDisplayer::Activate(std::string_view itemName, const Platform::Vector3& startPosition, float delay,
                                bool withSound) {
    const Item* item = FindItem(itemName);
    if (!item) {
        std::string message("Item not found - name: ");
        message.append(itemName);
        Log::Error(message);
        return;
    }
    // Passes an index instead of the item pointer, because the list may change while the routine
    // waits and leave a pointer dangling.
    StartRoutine(Flight(static_cast<size_t>(item - m_items.data()), startPosition, delay, withSound));
}

int AcquireDisplayer::IconsInFlight() const {
    int count = 0;
    // A reference whose object is gone counts as 0, so the result can be smaller than the list.
    for (const auto& icon : m_flying) count += icon ? 1 : 0;
    return count;
}

// The start position is taken by value because the routine goes on after the caller's argument may
// have ended.
Platform::Routine AcquireDisplayer::Flight(size_t itemIndex, Platform::Vector3 start, float delay, bool withSound) {
    if (delay > 0.f) co_await Platform::WaitSeconds(delay);
    if (itemIndex >= m_items.size()) co_return;  // the list changed while the flight waited
    Platform::Object* icon = ObjectPoolManager::InstantiateWithPool(m_items[itemIndex].m_template);
    if (!icon) co_return;
    // Listed before the first wait that follows, so an icon interrupted at any later stage can
    // still be found by OnDisable.
    m_flying.emplace_back(icon);
    Platform::Transform& t = icon->GetTransform();
    ChangeLayersRecursively(t, GetObject().Layer());
    t.SetParent(&GetTransform(), false);
    // A UI icon's rectangle is laid out once now: its first layout would otherwise place it by
    // its anchors, over the start position set here.
    if (auto* rect = icon->GetComponent<Platform::RectTransform>()) rect->LayoutNow();
    // Starts at zero size so the pop grows from nothing; a pooled icon may also still carry the
    // scale of an earlier flight.
    t.SetLocalScale(Platform::Vector3(0.f));
    // Set after the parenting and the layout, since either could shift an icon that was already
    // placed.
    t.SetPosition(start);

    Platform::Tween::Scale(t, 1.f, POP_SECONDS).SetEase(Platform::Ease::OutBack);
    // The waits match the tween lengths, so each movement has its full time before the next begins
    // on the same transform.
    co_await Platform::WaitSeconds(POP_SECONDS);
    // The counter is read only now, so a HUD that moved it during the pop redirects the flight.
    Platform::Tween::Move(t, m_collectPosition, m_duration).SetEase(Platform::Ease::InQuart);
    co_await Platform::WaitSeconds(m_duration);
    // The index is checked again because the list may have shrunk during the flight; the icon
    // still finishes, just without a sound.
    if (withSound && itemIndex < m_items.size() && Sound::SoundManager::IsValidInstance()) {
        Sound::SoundManager::Instance()->Play(m_items[itemIndex].m_audioClip, 1.f);
    }
    co_await Platform::WaitSeconds(ARRIVAL_PAUSE_SECONDS);
    Platform::Tween::Scale(t, 0.f, SHRINK_SECONDS).SetEase(Platform::Ease::InBack);
    co_await Platform::WaitSeconds(SHRINK_SECONDS);
    // Taken off the list before it goes back, so a later OnDisable cannot return the same icon
    // twice.
    Forget(icon);
    ObjectPoolManager::DestroyWithPool(icon);
}

void AcquireDisplayer::Forget(Platform::Object* icon) {
    const auto it = std::find(m_flying.begin(), m_flying.end(), icon);
    if (it != m_flying.end()) m_flying.erase(it);
}

void AcquireDisplayer::OnDisable() {
    SingletonBehaviour::OnDisable();
    // Routines stop with the object; the icons they held go back to the pool instead of being
    // left handed out under a hidden parent.
    for (const auto& ref : m_flying) {
        if (Platform::Object* icon = ref.Get()) {
            // Stops a pop, move or shrink still in progress, which would otherwise go on changing
            // an icon that the pool may hand out again.
            Platform::Tween::Kill(icon->GetTransform());
            ObjectPoolManager::DestroyWithPool(icon);
        }
    }
    m_flying.clear();
}

}  // namespace Orvix::UI

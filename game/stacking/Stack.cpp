/*
 * Places and removes the pooled blocks of a tower. InstantiateBlock enters each block it hands out
 * in m_blockList, and ClearBlocks walks that list to return them. PaintBase colours what the tower
 * stands on and works apart from the list.
 */
#include "game/stacking/Stack.h"

#include "framework/core/Log.h"
#include "framework/core/ObjectPoolManager.h"
#include "game/stacking/Entity.h"
#include "platform/tween/Tween.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"

namespace Tavrin {

Platform::Transform* Stack::BlockAnchor() const {
    Platform::Object* anchor = m_blockAnchor.Get();
    return anchor ? &anchor->GetTransform() : nullptr;
}

Entity* Stack::InstantiateBlock(const Platform::Vector3& scale, const Platform::Color& color) {
    Entity* block = Orvix::ObjectPoolManager::InstantiateWithPool<Entity>(m_normalBlockTemplate);
    // Nothing has been added to the list at this point, so a failure leaves the stack unchanged.
    if (!block) {
        Orvix::Log::Error("[" + GetObject().Name() + "] The block template gives no block entity");
        return nullptr;
    }
    block->GetTransform().SetParent(BlockAnchor(), true);
    block->GetTransform().SetLocalRotation(Platform::IdentityRotation());
    block->SetColor(color);
    block->SetScale(scale);
    m_blockList.push_back(block);
    return block;
}

void Stack::ClearBlocks() {
    for (const Platform::Ref<Entity>& ref : m_blockList) {
        Entity* block = ref.Get();
        if (!block) continue;
        // Tweens are finished first; one still running would go on moving the object after the
        // pool hands it out again.
        Platform::Tween::Complete(block->GetTransform());
        Orvix::ObjectPoolManager::DestroyWithPool(&block->GetObject());
    }
    m_blockList.clear();
}

void Stack::PaintBase(const Platform::Color& color) {
    if (Entity* start = m_startBlock.Get()) start->SetColor(color);
    // The plinths get darker downwards, at 70 and 50 percent of the colour.
    if (Entity* first = m_firstBaseBlock.Get()) first->SetColor(color * 0.7f);
    if (Entity* second = m_secondBaseBlock.Get()) second->SetColor(color * 0.5f);
}

}  // namespace Tavrin

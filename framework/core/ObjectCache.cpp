/*
 * Keeps the copies of one template in two lists, parked and used, so that spawning reuses an
 * object before it makes one. Expand creates and parks copies, GetAvailableObject moves one to the
 * used list, and Restore parks it again, inactive and with its transform reset under the group.
 * Both lists hold Refs to the marker component, so a copy destroyed elsewhere is noticed when it
 * reaches the top of the parked stack. Clear destroys the copies of both lists and then the group.
 */
#include "framework/core/ObjectCache.h"

#include <string>

#include "platform/core/Object.h"
#include "platform/core/Templates.h"

namespace Orvix::Internal {
namespace {
bool IsGone(const Platform::Ref<ObjectCacheHelper>& copy) { return !copy || copy->GetObject().IsDestroyed(); }

void DestroyCopy(const Platform::Ref<ObjectCacheHelper>& copy) {
    if (ObjectCacheHelper* helper = copy.Get()) Platform::Object::Destroy(&helper->GetObject());
}
}  // namespace

ObjectCache::ObjectCache(const Platform::Template& recipe, Platform::Transform* parent) : m_template(&recipe) {
    m_group = Platform::Object::Create(recipe.name, parent);
    Expand(m_cacheSize);
}

// Makes up to `count` parked copies. A failed one is skipped and uses no index, so suffixes stay
// consecutive: with m_cacheIndex at 3, a failure followed by a success names the new copy with _3.
void ObjectCache::Expand(int32_t count) {
    if (count < 1) return;
    Platform::Object* group = m_group.Get();
    for (int32_t i = 0; i < count; ++i) {
        Platform::Object* copy = Platform::Instantiate(*m_template, group ? &group->GetTransform() : nullptr);
        if (!copy) continue;
        auto* helper = copy->AddComponent<ObjectCacheHelper>();
        helper->Initialize(*this, m_cacheIndex);
        ++m_cacheIndex;
        m_availableList.emplace_back(helper);
    }
}

ObjectCacheHelper* ObjectCache::GetAvailableObject() {
    // A parked copy can be gone (or going) if something destroyed it behind the pool's back.
    while (!m_availableList.empty() && IsGone(m_availableList.back())) m_availableList.pop_back();
    // Still empty after this means the template gave no copy, hence the second check.
    if (m_availableList.empty()) Expand(m_cacheSize);
    if (m_availableList.empty()) return nullptr;
    // Held by value, since a reference to back() would dangle after pop_back.
    const Platform::Ref<ObjectCacheHelper> copy = m_availableList.back();
    m_availableList.pop_back();
    m_usedList.push_back(copy);
    return copy.Get();
}

void ObjectCache::Restore(ObjectCacheHelper& copy) {
    Platform::Object& object = copy.GetObject();
    object.SetActive(false);
    const Platform::Ref<ObjectCacheHelper> ref(&copy);
    // Recently taken copies are usually returned first; search from the back.
    for (size_t i = m_usedList.size(); i-- > 0;) {
        if (m_usedList[i] == ref) {
            m_usedList.erase(m_usedList.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    m_availableList.push_back(ref);
    Platform::Transform& t = object.GetTransform();
    if (Platform::Object* group = m_group.Get()) t.SetParent(&group->GetTransform(), false);
    // Reset after the reparenting, so the values are relative to the new parent.
    t.SetLocalPosition(Platform::Vector3(0.f));
    t.SetLocalScale(Platform::Vector3(1.f));
    t.SetLocalRotation(Platform::IdentityRotation());
}

void ObjectCache::Clear() {
    for (const auto& copy : m_usedList) DestroyCopy(copy);
    m_usedList.clear();
    m_usedList.shrink_to_fit();
    for (const auto& copy : m_availableList) DestroyCopy(copy);
    m_availableList.clear();
    m_availableList.shrink_to_fit();
    if (Platform::Object* group = m_group.Get()) Platform::Object::Destroy(group);
    m_group.Reset();
}

void ObjectCacheHelper::Initialize(ObjectCache& cache, int32_t index) {
    m_cache = &cache;
    Platform::Object& copy = GetObject();
    if (Platform::Object* group = cache.Group()) copy.GetTransform().SetParent(&group->GetTransform(), false);
    copy.GetTransform().SetLocalPosition(Platform::Vector3(0.f));
    copy.SetName(cache.Template().name + "_" + std::to_string(index));
    copy.SetActive(false);
}

}  // namespace Orvix::Internal

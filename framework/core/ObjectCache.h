#pragma once
// One template's copies in the object pool: a group object named like the template holds every
// parked copy; copies are made one at a time when none is free and are never destroyed while the
// cache lives. The free list is a stack, so the copy returned last is handed out first.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace Platform {
class Object;
class Transform;
struct Template;
}  // namespace Platform

namespace Orvix::Internal {

class ObjectCacheHelper;

class ObjectCache {
public:
    // Makes the group under `parent` (the top level when null) and one parked copy.
    ObjectCache(const Platform::Template& recipe, Platform::Transform* parent);
    ObjectCache(const ObjectCache&) = delete;
    ObjectCache& operator=(const ObjectCache&) = delete;

    // A parked copy (given by its marker) moved to the used list, growing the cache when none is
    // free; null when the template cannot be copied.
    ObjectCacheHelper* GetAvailableObject();
    // Deactivates and parks a copy with its transform reset; other state stays as it was left.
    void Restore(ObjectCacheHelper& copy);
    void Expand(int32_t count);
    // Destroys every copy, used or parked, and the group.
    void Clear();

    const Platform::Template& Template() const { return *m_template; }
    Platform::Object* Group() const { return m_group.Get(); }
    size_t UsedCount() const { return m_usedList.size(); }
    size_t AvailableCount() const { return m_availableList.size(); }
    int32_t CacheIndex() const { return m_cacheIndex; }

private:
    const Platform::Template* m_template;
    Platform::Ref<Platform::Object> m_group;
    int32_t m_cacheSize = 1;
    // Copies by their markers: a copy whose marker is gone is treated as gone.
    std::vector<Platform::Ref<ObjectCacheHelper>> m_usedList;
    std::vector<Platform::Ref<ObjectCacheHelper>> m_availableList;
    int32_t m_cacheIndex = 0;
};

// Marks a pooled copy with the cache it belongs to.
class ObjectCacheHelper : public Platform::Behaviour {
public:
    ObjectCacheHelper() : Behaviour(NONE) {}

    // Parks the new copy under the cache's group as "<template>_<index>", inactive.
    void Initialize(ObjectCache& cache, int32_t index);
    ObjectCache* Cache() const { return m_cache; }

private:
    ObjectCache* m_cache = nullptr;
};

}  // namespace Orvix::Internal

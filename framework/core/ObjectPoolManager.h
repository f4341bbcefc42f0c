#pragma once
// The object pool: short-lived scene objects (blocks, pieces, effects, icons) are taken from and
// given back to one cache per template instead of being created and destroyed each time. Every
// operation is static and reaches the scene's one manager; spawning makes the manager (on a
// root object of its own) when the scene has none.
//
//   Entity* block = ObjectPoolManager::InstantiateWithPool<Entity>(blockTemplate, position);
//   ...
//   ObjectPoolManager::DestroyWithPool(block);
//
// Giving back an object the pool did not hand out (or gave back already) logs
// "Not managed object - <name>" and destroys it outright.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/HandleMap.h"
#include "framework/core/ObjectCache.h"
#include "framework/core/SingletonBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Platform {
struct Template;
}

namespace Orvix {

class ObjectPoolManager : public Generic::SingletonBehaviour<ObjectPoolManager> {
public:
    static constexpr const char* ROOT_NAME = "[[[ PELLORAN_OBJECT_POOL_MANAGER ]]]";

    ObjectPoolManager() : SingletonBehaviour(NONE) {}

    // At the origin with no rotation / at a world position / at a world position and rotation.
    // Null, and nothing created (not even the manager), when the template is missing.
    static Platform::Object* InstantiateWithPool(const Platform::Template* recipe);
    static Platform::Object* InstantiateWithPool(const Platform::Template* recipe, const Platform::Vector3& position);
    static Platform::Object* InstantiateWithPool(const Platform::Template* recipe, const Platform::Vector3& position,
                                                 const Platform::Quaternion& rotation);

    // The spawned object's own component T, or null when it has none (the object stays handed out).
    template <class T>
    static T* InstantiateWithPool(const Platform::Template* recipe) {
        return ComponentOf<T>(InstantiateWithPool(recipe));
    }
    template <class T>
    static T* InstantiateWithPool(const Platform::Template* recipe, const Platform::Vector3& position) {
        return ComponentOf<T>(InstantiateWithPool(recipe, position));
    }
    template <class T>
    static T* InstantiateWithPool(const Platform::Template* recipe, const Platform::Vector3& position,
                                  const Platform::Quaternion& rotation) {
        return ComponentOf<T>(InstantiateWithPool(recipe, position, rotation));
    }

    // Nothing happens when there is no manager (or no object).
    static void DestroyWithPool(Platform::Object* object);
    static void DestroyWithPool(Platform::Component* component);

    // A new root object named ROOT_NAME with the manager on it.
    static ObjectPoolManager* CreateInstance();

    // Templates that get their cache and one parked copy at initialisation; set by the scene
    // builder before the scene's initialisation pass.
    void SetPreInstantiates(std::vector<const Platform::Template*> templates) { m_preInstantiates = std::move(templates); }

    Platform::Object* SpawnImpl(const Platform::Template* recipe, const Platform::Vector3& position,
                                const Platform::Quaternion& rotation);
    void DestroyImpl(Platform::Object& object);

    Internal::ObjectCache* FindCache(const Platform::Template* recipe) const;
    bool IsHandedOut(const Platform::Object& object) const { return m_activatedObjects.Contains(object); }
    size_t HandedOutCount() const { return m_activatedObjects.Size(); }

protected:
    void OnInitialize() override;
    void OnDestroySingleton() override;

private:
    template <class T>
    static T* ComponentOf(Platform::Object* object) {
        return object ? object->GetComponent<T>() : nullptr;
    }

    std::vector<const Platform::Template*> m_preInstantiates;
    // Always this manager's own transform once known; until then caches sit at the top level.
    Platform::Transform* m_rootTransform = nullptr;
    // Every copy handed out, with its marker, so a return needs no component search for it.
    Internal::HandleMap<Platform::Ref<Internal::ObjectCacheHelper>> m_activatedObjects;
    std::unordered_map<const Platform::Template*, std::unique_ptr<Internal::ObjectCache>> m_cacheTable;
};

}  // namespace Orvix

#include "framework/core/ObjectPoolManager.h"

#include <typeinfo>
#include <vector>

#include "framework/core/IReusableObject.h"
#include "framework/core/Log.h"
#include "platform/core/Templates.h"

namespace Orvix {
namespace {
ObjectPoolManager* ManagerForSpawn() {
    if (ObjectPoolManager* manager = Internal::SingletonInstance<ObjectPoolManager>::Present()) return manager;
    return ObjectPoolManager::CreateInstance();
}

// The object's own IReusableObject, looked up on every take and return. Which component classes
// implement it is remembered per class, so the common case (none does) costs no dynamic_cast;
// a cross-cast to an interface is the most expensive part of a spawn otherwise.
Internal::IReusableObject* FindReusable(const Platform::Object& object) {
    struct Known {
        const std::type_info* type;
        bool implements;
    };
    static std::vector<Known> s_known;
    for (const auto& owned : object.Components()) {
        Platform::Component* component = owned.get();
        const std::type_info* type = &typeid(*component);
        bool implements = false;
        bool found = false;
        for (const Known& known : s_known) {
            if (known.type == type) {
                implements = known.implements;
                found = true;
                break;
            }
        }
        if (!found) {
            implements = dynamic_cast<Internal::IReusableObject*>(component) != nullptr;
            s_known.push_back({type, implements});
        }
        // Some component may implement it: the engine's own search decides which one counts.
        if (implements) return object.GetComponent<Internal::IReusableObject>();
    }
    return nullptr;
}

bool IsIdentity(const Platform::Matrix4& m) { return m == Platform::Matrix4(1.f); }

// The copies' parents (cache group under the pool root) normally sit at the origin unrotated;
// then world and local placement agree and the matrix inversions can be skipped.
void PlaceInWorld(Platform::Transform& t, const Platform::Vector3& position, const Platform::Quaternion& rotation) {
    const Platform::Transform* parent = t.Parent();
    if (!parent || IsIdentity(parent->LocalToWorldMatrix())) {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        return;
    }
    t.SetPosition(position);
    t.SetRotation(rotation);
}
}  // namespace

Platform::Object* ObjectPoolManager::InstantiateWithPool(const Platform::Template* recipe) {
    return InstantiateWithPool(recipe, Platform::Vector3(0.f), Platform::IdentityRotation());
}

Platform::Object* ObjectPoolManager::InstantiateWithPool(const Platform::Template* recipe, const Platform::Vector3& position) {
    return InstantiateWithPool(recipe, position, Platform::IdentityRotation());
}

Platform::Object* ObjectPoolManager::InstantiateWithPool(const Platform::Template* recipe, const Platform::Vector3& position,
                                                         const Platform::Quaternion& rotation) {
    if (!recipe) return nullptr;
    ObjectPoolManager* manager = ManagerForSpawn();
    return manager ? manager->SpawnImpl(recipe, position, rotation) : nullptr;
}

void ObjectPoolManager::DestroyWithPool(Platform::Object* object) {
    ObjectPoolManager* manager = Internal::SingletonInstance<ObjectPoolManager>::Present();
    if (!manager || !object) return;
    manager->DestroyImpl(*object);
}

void ObjectPoolManager::DestroyWithPool(Platform::Component* component) {
    if (component) DestroyWithPool(&component->GetObject());
}

ObjectPoolManager* ObjectPoolManager::CreateInstance() {
    Platform::Object* root = Platform::Object::Create(ROOT_NAME);
    ObjectPoolManager* manager = root->AddComponent<ObjectPoolManager>();
    // A pool made on demand may miss its scene's initialisation pass; keep its caches under its
    // own object from the start instead of at the top of the scene.
    manager->m_rootTransform = &manager->GetTransform();
    return manager;
}

Internal::ObjectCache* ObjectPoolManager::FindCache(const Platform::Template* recipe) const {
    auto it = m_cacheTable.find(recipe);
    return it == m_cacheTable.end() ? nullptr : it->second.get();
}

Platform::Object* ObjectPoolManager::SpawnImpl(const Platform::Template* recipe, const Platform::Vector3& position,
                                               const Platform::Quaternion& rotation) {
    if (!recipe) return nullptr;
    Internal::ObjectCache* cache = FindCache(recipe);
    if (!cache) {
        auto made = std::make_unique<Internal::ObjectCache>(*recipe, m_rootTransform);
        cache = made.get();
        m_cacheTable.emplace(recipe, std::move(made));
    }
    Internal::ObjectCacheHelper* copy = cache->GetAvailableObject();
    if (!copy) return nullptr;
    Platform::Object* object = &copy->GetObject();
    if (auto* reusable = FindReusable(*object)) reusable->OnActiveReusable();
    PlaceInWorld(object->GetTransform(), position, rotation);
    if (!object->ActiveSelf()) object->SetActive(true);
    m_activatedObjects.Insert(*object, Platform::Ref<Internal::ObjectCacheHelper>(copy));
    return object;
}

void ObjectPoolManager::DestroyImpl(Platform::Object& object) {
    const Platform::Ref<Internal::ObjectCacheHelper>* entry = m_activatedObjects.Get(object);
    if (!entry) {
        Log::Error("Not managed object - " + object.Name());
        Platform::Object::Destroy(&object);
        return;
    }
    Internal::ObjectCacheHelper* copy = entry->Get();
    if (auto* reusable = FindReusable(object)) reusable->OnInactiveResuable();
    if (copy && copy->Cache()) copy->Cache()->Restore(*copy);
    m_activatedObjects.Erase(object);
}

void ObjectPoolManager::OnInitialize() {
    m_rootTransform = &GetTransform();
    for (const Platform::Template* recipe : m_preInstantiates) {
        if (Platform::Object* object = SpawnImpl(recipe, Platform::Vector3(0.f), Platform::IdentityRotation())) DestroyImpl(*object);
    }
}

void ObjectPoolManager::OnDestroySingleton() {
    for (auto& entry : m_cacheTable) entry.second->Clear();
    m_cacheTable.clear();
    m_activatedObjects.Clear();
    SingletonBehaviour::OnDestroySingleton();
}

}  // namespace Orvix

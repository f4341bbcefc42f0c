#pragma once
// Scene objects: a name, an active flag, a layer, a transform and components. The engine owns
// every object; everyone else refers to them through Ref<Object> or borrows a pointer for the
// duration of a call.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace Platform {

class Engine;

class Object final : public Handled {
public:
    // A new object, active, in the current scene (or under `parent`).
    static Object* Create(std::string name = "Object", Transform* parent = nullptr);
    // Destruction happens at the end of the frame (or after `delay` seconds of game time); the
    // object and its children get no further per-frame hooks once destroyed.
    static void Destroy(Object* object, float delay = 0.f);
    static void Destroy(Component* component);
    // Keeps a root object (and its children) alive across scene changes.
    static void DontDestroyOnLoad(Object* object);

    ~Object() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    void SetActive(bool active);
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    bool IsDestroyed() const { return m_destroyPending; }

    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    // Sets the layer of this object and all its descendants.
    void SetLayerRecursively(int layer);

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Platform::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* component = owned.get();
        Attach(std::move(owned));
        return component;
    }

    // The first live component that is a T (derived types included). Answers are remembered per
    // object until its components change: the UI walk and the physics ask every object for the
    // same few types every frame, and a dynamic_cast that fails compares type names.
    template <class T>
    T* GetComponent() const {
        const void* key = &LookupKey<T>::KEY;
        for (const Lookup& l : m_lookups) {
            if (l.key == key) return static_cast<T*>(l.found);
        }
        T* found = nullptr;
        for (const auto& c : m_components) {
            if (c->m_destroyPending) continue;
            if ((found = dynamic_cast<T*>(c.get()))) break;
        }
        Lookup& slot = m_lookups[m_nextLookup];
        m_nextLookup = static_cast<uint8_t>((m_nextLookup + 1) % LOOKUPS);
        slot.key = key;
        slot.found = found;
        return found;
    }

    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components) {
            if (c->m_destroyPending) continue;
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }

    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (size_t i = 0; i < m_transform.ChildCount(); ++i) {
            if (T* t = m_transform.GetChild(i)->GetObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        GetComponents(out);
        for (size_t i = 0; i < m_transform.ChildCount(); ++i) {
            m_transform.GetChild(i)->GetObject().GetComponentsInChildren(out, includeInactive);
        }
    }

    // This object first, then up the parents.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &m_transform; t; t = t->Parent()) {
            const Object& o = t->GetObject();
            if (!includeInactive && !o.m_activeInHierarchy) continue;
            if (T* found = o.GetComponent<T>()) return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // Calls the trigger hook of every enabled component of this object.
    void SendTriggerContact(Object& other);

private:
    friend class Engine;
    friend class Transform;
    friend class Component;

    Object(Engine& engine, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActivity();
    void DeliverActivation(bool active);
    void OnParentChanged(bool wasActive, bool wasRoot, int oldScene);
    void MarkDestroyed();
    int RootIndex() const;
    void SetRootIndex(int index);
    bool ParentActive() const;

    // One address per type asked for: the key of a remembered answer.
    template <class T>
    struct LookupKey {
        static constexpr char KEY = 0;
    };
    struct Lookup {
        const void* key = nullptr;
        void* found = nullptr;  // the T* answered, or null
    };
    static constexpr int LOOKUPS = 6;
    // Forgets every remembered answer; called whenever a component comes, goes or is destroyed.
    void ForgetLookups() const;

    mutable Lookup m_lookups[LOOKUPS];
    mutable uint8_t m_nextLookup = 0;
    Engine* m_engine;
    std::string m_name;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    int m_layer = 0;
    int m_scene = 0;  // scene id of a root object; children follow their root
    int m_building = 0;
    size_t m_index = 0;  // slot in the engine's object list
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_destroyPending = false;
};

// Named layers: "Default" is 0 and "UI" is 5; other names get the next free number.
class Layers {
public:
    static int NameToLayer(const std::string& name);
    static const std::string& LayerToName(int layer);
};

}  // namespace Platform

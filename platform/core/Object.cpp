/*
 * Carries scene objects and their components through activation, attachment, reparenting and
 * destruction. SetActive and OnParentChanged lead to RefreshActivity, which works out whether an
 * object is effectively active and passes a change to DeliverActivation, then to the children. The
 * flags m_created and m_enableDelivered record which hooks a component has had, so that hooks may
 * change the state again without a repeated OnCreate or an unpaired OnEnable. Destruction marks
 * the target here and hands it to the engine's queue.
 */
#include "platform/core/Object.h"

#include <algorithm>
#include <map>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace Platform {

Transform& Component::GetTransform() const { return m_object->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (!m_object || m_destroyPending) return;
    if (enabled) {
        // On an inactive object only m_enabled changes; DeliverActivation reads it once the object
        // becomes active.
        if (m_created && m_object->ActiveInHierarchy() && !m_enableDelivered) {
            // Set before the hook, so a SetEnabled call made inside OnEnable finds the hook
            // already delivered.
            m_enableDelivered = true;
            m_object->m_engine->NoteFrameReadiness(*this);
            OnEnable();
            m_object->m_engine->QueueStart(*this);
        }
    } else if (m_enableDelivered) {
        m_enableDelivered = false;
        m_object->m_engine->NoteFrameReadiness(*this);
        OnDisable();
    }
}

Object::Object(Engine& engine, std::string name) : m_engine(&engine), m_name(std::move(name)), m_transform(*this) {}

Object::~Object() = default;

Object* Object::Create(std::string name, Transform* parent) { return Engine::Current().NewObject(std::move(name), parent); }

void Object::Destroy(Object* object, float delay) {
    if (!object || object->m_destroyPending) return;
    if (delay > 0.f) {
        object->m_engine->DestroyDelayed(*object, delay);
        return;
    }
    // Marks the whole subtree now, so component lookups skip it and a second Destroy returns
    // early, while the object itself waits in the engine's queue.
    object->MarkDestroyed();
    object->m_engine->QueueDestroy(*object);
}

void Object::Destroy(Component* component) {
    if (!component || component->m_destroyPending) return;
    component->m_destroyPending = true;
    // A remembered answer would go on returning this component, as GetComponent tests
    // m_destroyPending only when it searches.
    component->m_object->ForgetLookups();
    component->m_object->m_engine->NoteFrameReadiness(*component);
    component->m_object->m_engine->QueueDestroy(*component);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    Transform* root = object->m_transform.Root();
    if (root != &object->m_transform) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects; '" + object->m_name + "' keeps its scene");
        return;
    }
    object->m_scene = SceneManager::PERSISTENT_SCENE;
}

void Object::SetActive(bool active) {
    if (active == m_activeSelf) return;
    m_activeSelf = active;
    RefreshActivity();
}

void Object::SetLayerRecursively(int layer) {
    m_layer = layer;
    for (size_t i = 0; i < m_transform.ChildCount(); ++i) m_transform.GetChild(i)->GetObject().SetLayerRecursively(layer);
}

bool Object::ParentActive() const {
    const Transform* parent = m_transform.Parent();
    return parent ? parent->GetObject().m_activeInHierarchy : true;
}

void Object::RefreshActivity() {
    // A child with m_activeSelf true still counts as inactive under an inactive parent. If the
    // result is unchanged, the walk stops here, since the children depend on it.
    const bool active = m_activeSelf && m_building == 0 && !m_destroyPending && ParentActive();
    if (active == m_activeInHierarchy) return;
    m_activeInHierarchy = active;
    DeliverActivation(active);
    // Children may be added or removed by the hooks; walk by index.
    for (size_t i = 0; i < m_transform.ChildCount(); ++i) m_transform.GetChild(i)->GetObject().RefreshActivity();
}

// Components are reached by index because a hook may attach another and reallocate the vector; the
// component itself does not move.
void Object::DeliverActivation(bool active) {
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (c->m_destroyPending) continue;
        if (active) {
            if (!m_activeInHierarchy) break;  // a hook deactivated us again
            if (!c->m_created) {
                c->m_created = true;
                c->OnCreate();
            }
            // OnCreate may have disabled the component or deactivated the object, so both are
            // tested again. m_enableDelivered covers a nested activation that has already run
            // OnEnable.
            if (c->m_enabled && !c->m_enableDelivered && m_activeInHierarchy) {
                c->m_enableDelivered = true;
                m_engine->NoteFrameReadiness(*c);
                c->OnEnable();
                m_engine->QueueStart(*c);
            }
        } else {
            if (m_activeInHierarchy) break;  // a hook activated us again
            if (c->m_enableDelivered) {
                c->m_enableDelivered = false;
                m_engine->NoteFrameReadiness(*c);
                c->OnDisable();
            }
            // Outside the test above, so a disabled component's routines also end when its object
            // is deactivated. SetEnabled(false) makes no such call.
            m_engine->m_routines.StopAll(c);
        }
    }
}

void Object::Attach(std::unique_ptr<Component> owned) {
    Component* c = owned.get();
    c->m_object = this;
    m_components.push_back(std::move(owned));
    ForgetLookups();
    if (c->m_frameHooks != Component::NONE) {
        // m_frameComponents and m_frameReady grow together, so this one index serves both.
        c->m_frameIndex = static_cast<int32_t>(m_engine->m_frameComponents.size());
        m_engine->m_frameComponents.push_back(c);
        m_engine->m_frameReady.push_back(0);
    }
    // On an inactive object the hooks wait for DeliverActivation; otherwise they run before
    // AddComponent returns to its caller.
    if (!m_activeInHierarchy || m_destroyPending) return;
    c->m_created = true;
    c->OnCreate();
    if (c->m_enabled && !c->m_enableDelivered && m_activeInHierarchy && !c->m_destroyPending) {
        c->m_enableDelivered = true;
        m_engine->NoteFrameReadiness(*c);
        c->OnEnable();
        m_engine->QueueStart(*c);
    }
}

// The arguments describe the object before the move. A child that becomes a root takes oldScene,
// because m_scene is kept up for roots and not for children.
void Object::OnParentChanged(bool wasActive, bool wasRoot, int oldScene) {
    const bool isRoot = m_transform.Parent() == nullptr;
    if (wasRoot && !isRoot) m_engine->RemoveRoot(*this);
    if (!wasRoot && isRoot) {
        m_scene = oldScene;
        m_engine->AddRoot(*this);
    }
    if (wasActive != (m_activeSelf && m_building == 0 && !m_destroyPending && ParentActive())) RefreshActivity();
}

void Object::ForgetLookups() const {
    for (Lookup& l : m_lookups) l = Lookup{};
}

void Object::MarkDestroyed() {
    m_destroyPending = true;
    for (auto& c : m_components) {
        c->m_destroyPending = true;
        m_engine->NoteFrameReadiness(*c);
    }
    ForgetLookups();
    for (size_t i = 0; i < m_transform.ChildCount(); ++i) m_transform.GetChild(i)->GetObject().MarkDestroyed();
}

void Object::SendTriggerContact(Object& other) {
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (c->m_enableDelivered && !c->m_destroyPending) c->OnTriggerContact(other);
    }
}

int Object::RootIndex() const {
    const auto& roots = m_engine->m_roots;
    return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

// The object must be in the root list. The index counts the list without it: of four roots three
// remain, so 3, -1 and 9 all put it last.
void Object::SetRootIndex(int index) {
    auto& roots = m_engine->m_roots;
    roots.erase(std::find(roots.begin(), roots.end(), this));
    const int count = static_cast<int>(roots.size());
    if (index < 0 || index > count) index = count;
    roots.insert(roots.begin() + index, this);
}

// ---- layers ----------------------------------------------------------------------------------
namespace {
std::vector<std::string>& LayerNames() {
    static std::vector<std::string> s_names = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    return s_names;
}
}  // namespace

// An unknown name is added, so asking changes the list: with six entries at the start, the first
// new name becomes layer 6. Once 32 are taken, the answer is 0, the default layer.
int Layers::NameToLayer(const std::string& name) {
    auto& names = LayerNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    if (names.size() >= 32) {
        Debug::LogError("No room for layer '" + name + "': all 32 layers are named");
        return 0;
    }
    names.push_back(name);
    return static_cast<int>(names.size() - 1);
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string s_empty;
    auto& names = LayerNames();
    return layer >= 0 && layer < static_cast<int>(names.size()) ? names[static_cast<size_t>(layer)] : s_empty;
}

}  // namespace Platform

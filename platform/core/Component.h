#pragma once
// Components and the hooks the engine calls on them.
//
// Hook order for one component:
//   OnCreate        once, when its object is first active in the hierarchy (at once when it is
//                   added to an active object, else deferred to the first activation); a disabled
//                   component is created too.
//   OnEnable        each time it becomes effectively enabled (object active and component enabled).
//   OnStart         once, before its first OnUpdate, in the frame's start phase.
//   OnUpdate        every frame while effectively enabled and started.
//   OnLateUpdate    every frame after all OnUpdate calls, routines and tweens.
//   OnDisable       each time it stops being effectively enabled, and before OnDestroy.
//   OnDestroy       once, at the end of the frame in which it (or its object) was destroyed,
//                   only if OnCreate ran.
//   OnTriggerContact(other)   when a trigger contact between its object and `other` begins.
//   OnApplicationPause(paused) when the application loses (true) or regains (false) focus.
// A component whose object is destroyed gets no further per-frame hooks in that frame.
// An override calls the base hook first.
#include <cstdint>

#include "platform/core/Ref.h"

namespace Platform {

class Object;
class Transform;
class Engine;

class Component : public Handled {
public:
    // What the engine calls every frame. Engine-side components (renderers, bodies) pass NONE.
    enum FrameHooks : uint8_t { NONE = 0, UPDATE = 1, LATE_UPDATE = 2, ALL_FRAME_HOOKS = 3 };

    explicit Component(uint8_t frameHooks = ALL_FRAME_HOOKS) : m_frameHooks(frameHooks) {}
    ~Component() override = default;

    Object& GetObject() const { return *m_object; }
    // False only for a component not yet attached to an object.
    bool HasObject() const { return m_object != nullptr; }
    Transform& GetTransform() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Its object is active in the hierarchy, it is enabled, and it is not being destroyed.
    bool IsActiveAndEnabled() const { return m_enableDelivered; }
    // Destroyed (alone or with its object) and waiting for the end of the frame.
    bool IsDestroyed() const { return m_destroyPending; }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerContact(Object& other) {}
    virtual void OnApplicationPause(bool paused) {}

private:
    friend class Object;
    friend class Engine;

    Object* m_object = nullptr;
    uint8_t m_frameHooks;
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_enableDelivered = false;
    bool m_destroyPending = false;
    int32_t m_frameIndex = -1;  // slot in the engine's per-frame list
};

}  // namespace Platform

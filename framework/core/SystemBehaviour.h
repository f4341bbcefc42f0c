#pragma once
// Base of the long-lived system services (tables, configuration, ads, notifications, game
// services, sound). The first instance of T registers itself and, when it sits at the top of its
// scene, survives the loading of later scenes; a copy placed in a later scene stays inert. System
// services are never part of a scene's initialisation pass: the boot code calls Initialize.
// A derived class that overrides OnCreate or OnDestroy calls the base hook first.
#include <functional>

#include "framework/core/SingletonInstance.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace Orvix::Generic {

template <class T>
class SystemBehaviour : public Platform::Behaviour {
public:
    using Platform::Behaviour::Behaviour;

    using InitializeCallback = std::function<void(bool success)>;

    static bool IsValidInstance() { return Internal::SingletonInstance<T>::Present() != nullptr; }
    // Logs "Invalid instance - " and the class name when there is none.
    static T* Instance() { return Internal::SingletonInstance<T>::Get(); }
    static void ResetSystem() {
        if (T* instance = Internal::SingletonInstance<T>::Present()) instance->Reset();
    }

    bool IsRegisteredInstance() const { return m_registered; }

    virtual bool IsValidStatus() const { return true; }
    // The service's own start; `callback` (may be empty) learns whether it succeeded.
    virtual void Initialize(InitializeCallback callback) = 0;
    void Reset() { OnResetSingleton(); }

    void OnCreate() override {
        Behaviour::OnCreate();
        if (!Internal::SingletonInstance<T>::Claim(static_cast<T*>(this))) return;
        m_registered = true;
        OnCreateSingleton();
    }

    void OnDestroy() override {
        Behaviour::OnDestroy();
        if (m_registered) OnDestroySingleton();
    }

protected:
    virtual void OnCreateSingleton() {
        if (!GetTransform().Parent()) Platform::Object::DontDestroyOnLoad(&GetObject());
    }
    virtual void OnResetSingleton() {}
    virtual void OnDestroySingleton() {}

private:
    bool m_registered = false;
};

}  // namespace Orvix::Generic

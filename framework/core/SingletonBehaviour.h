#pragma once
// Base of the managers that belong to one scene. On creation the first instance of T registers
// itself and its OnInitialize with the scene bootstrap, which initialises the scene's singletons
// in ascending InitializeOrder before the scene controller's start-up code runs. A second
// instance of T logs and stays inert: not registered, not initialised, and its destruction
// leaves the first alone.
//
// The order must be known when the object is created; SetInitializeOrder on an object that is
// already active moves its pending registration too.
// A derived class that overrides OnCreate or OnDestroy calls the base hook first.
#include <cstdint>

#include "framework/core/Log.h"
#include "framework/core/Scene.h"
#include "framework/core/SingletonInstance.h"
#include "platform/core/Behaviour.h"

namespace Orvix::Generic {

template <class T>
class SingletonBehaviour : public Platform::Behaviour {
public:
    using Platform::Behaviour::Behaviour;

    static bool IsValidInstance() { return Internal::SingletonInstance<T>::Present() != nullptr; }
    // Logs "Invalid instance - " and the class name when there is none.
    static T* Instance() { return Internal::SingletonInstance<T>::Get(); }
    static void ResetSystem() {
        if (T* instance = Internal::SingletonInstance<T>::Present()) instance->Reset();
    }

    int32_t InitializeOrder() const { return m_initializeOrder; }
    void SetInitializeOrder(int32_t order) {
        m_initializeOrder = order;
        if (m_registered) Scene::UpdateSingletonOrder(this, order);
    }
    bool IsRegisteredInstance() const { return m_registered; }

    virtual bool IsValidStatus() const { return true; }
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
        // The pass may run after this object is gone; then there is nothing to initialise.
        Scene::RegisterSingleton(m_initializeOrder, [self = Platform::Ref<SingletonBehaviour>(this)] {
            SingletonBehaviour* singleton = self.Get();
            if (singleton && !singleton->GetObject().IsDestroyed()) singleton->OnInitialize();
        }, this);
    }
    virtual void OnInitialize() = 0;
    virtual void OnResetSingleton() { Log::Trace("Reset singletone - " + GetObject().Name()); }
    virtual void OnDestroySingleton() { Log::Trace("Destroyed singletone - " + GetObject().Name()); }

    int32_t m_initializeOrder = -1;

private:
    bool m_registered = false;
};

}  // namespace Orvix::Generic

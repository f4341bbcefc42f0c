#pragma once
// The one registered instance of a singleton class, shared by the singleton bases. The handle is
// weak: an instance whose object was destroyed (or is being destroyed) counts as absent.
#include <string>

#include "framework/core/TypeName.h"
#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace Orvix::Internal {

template <class T>
class SingletonInstance {
public:
    static T* Present() {
        T* instance = s_instance.Get();
        return instance && !instance->GetObject().IsDestroyed() ? instance : nullptr;
    }

    // Present, or none with the warning callers rely on to find a missing manager.
    static T* Get() {
        T* instance = Present();
        if (!instance) Platform::Debug::LogWarning("Invalid instance - " + TypeName<T>());
        return instance;
    }

    // Registers `candidate` unless an instance is present; a newcomer that loses stays inert.
    static bool Claim(T* candidate) {
        if (Present()) {
            Platform::Debug::Log("Already allocated instance. Instance type: " + TypeName<T>());
            return false;
        }
        s_instance = candidate;
        return true;
    }

    static bool Is(const T* candidate) { return candidate && Present() == candidate; }

private:
    inline static Platform::Ref<T> s_instance;
};

}  // namespace Orvix::Internal

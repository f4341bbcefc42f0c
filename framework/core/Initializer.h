#pragma once
// Calls Initialize on a fixed list of objects when it is created, in list order (the objects'
// own InitializeOrder is not consulted).
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"

namespace Orvix {

class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual int32_t InitializeOrder() const = 0;
    virtual void Initialize() = 0;
};

class Initializer : public Platform::Behaviour {
public:
    Initializer() : Behaviour(NONE) {}
    // Set by the scene builder before the object is first active.
    void SetInitializables(std::vector<IInitializable*> initializables) { m_initializableArray = std::move(initializables); }

    void OnCreate() override {
        Behaviour::OnCreate();
        for (IInitializable* initializable : m_initializableArray) {
            if (initializable) initializable->Initialize();
        }
    }

private:
    std::vector<IInitializable*> m_initializableArray;
};

}  // namespace Orvix

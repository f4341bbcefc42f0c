#pragma once
// The singleton pattern for plain objects: made with T's default constructor on first use.
#include <memory>

namespace Orvix::Generic {

template <class T>
class GenericSingleton {
public:
    virtual ~GenericSingleton() = default;

    static T& Instance() {
        if (!s_instance) s_instance = std::make_unique<T>();
        return *s_instance;
    }

    virtual bool Initialize() { return true; }
    // Replaces the instance with a new T. References to the old instance are dangling afterwards;
    // when called on the instance itself, nothing of it may be used after the call.
    virtual void Reset() {
        std::unique_ptr<T> old = std::move(s_instance);
        s_instance = std::make_unique<T>();
    }

private:
    inline static std::unique_ptr<T> s_instance;
};

}  // namespace Orvix::Generic

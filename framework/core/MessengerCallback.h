#pragma once
// A listener of the messenger: a handler bound to its owner, compared by owner and handler, so a
// listener can be removed with a newly made callback for the same owner and handler.
//
//   auto listener = MessengerCallback<>::Bind<&PlayStack::OnUpdateSkin>(this);
//   auto free = MessengerCallback<int>::Bind<&OnScore>();
#include <utility>

template <class... Args>
class MessengerCallback {
public:
    using Thunk = void (*)(void* owner, Args... args);

    MessengerCallback() = default;

    template <auto Method, class Owner>
    static MessengerCallback Bind(Owner* owner) {
        return MessengerCallback(owner, &HandlerKey<Method>::id, [](void* self, Args... args) {
            (static_cast<Owner*>(self)->*Method)(std::forward<Args>(args)...);
        });
    }

    template <auto Function>
    static MessengerCallback Bind() {
        return MessengerCallback(nullptr, &HandlerKey<Function>::id, [](void*, Args... args) { Function(std::forward<Args>(args)...); });
    }

    void operator()(Args... args) const { m_thunk(m_owner, std::forward<Args>(args)...); }
    explicit operator bool() const { return m_thunk != nullptr; }
    bool operator==(const MessengerCallback& other) const { return m_owner == other.m_owner && m_key == other.m_key; }
    bool operator!=(const MessengerCallback& other) const { return !(*this == other); }

    void* Owner() const { return m_owner; }
    const void* Key() const { return m_key; }
    Thunk Handler() const { return m_thunk; }

    // Rebuilds a callback from its parts (the messenger stores listeners without their type).
    static MessengerCallback FromParts(void* owner, const void* key, Thunk thunk) { return MessengerCallback(owner, key, thunk); }

private:
    // One distinct address per handler: the identity of a handler cannot be its thunk, since
    // identical thunks may be folded into one function by the linker.
    template <auto Handler>
    struct HandlerKey {
        static constexpr char id = 0;
    };

    MessengerCallback(void* owner, const void* key, Thunk thunk) : m_owner(owner), m_key(key), m_thunk(thunk) {}

    void* m_owner = nullptr;
    const void* m_key = nullptr;
    Thunk m_thunk = nullptr;
};

using MessengerAction = MessengerCallback<>;

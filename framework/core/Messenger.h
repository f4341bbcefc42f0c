#pragma once
// A process-wide publish/subscribe channel keyed by event name. Each event has one listener
// signature; listeners are called in the order they were added, from a snapshot taken when the
// broadcast starts, so adding or removing listeners during a broadcast changes only later ones.
// Breaking the rules throws MessengerInternal::ListenerException or BroadcastException; a failed
// add or remove leaves the table as it was. Main thread only.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/core/MessengerCallback.h"
#include "framework/core/TypeName.h"

enum class MessengerMode : int32_t {
    DONT_REQUIRE_LISTENER = 0,  // a broadcast nobody listens to does nothing
    REQUIRE_LISTENER = 1,       // a broadcast nobody listens to throws
};

class MessengerInternal {
public:
    class ListenerException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    class BroadcastException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // A listener without its type; the list it sits in knows the type.
    struct StoredListener {
        void* owner = nullptr;
        const void* key = nullptr;
        void (*thunk)() = nullptr;
    };
    struct ListenerList {
        std::type_index signature = typeid(void);
        std::string signatureName;
        std::vector<StoredListener> listeners;
    };

    static constexpr MessengerMode DEFAULT_MODE = MessengerMode::REQUIRE_LISTENER;
    // An entry exists exactly while its event has listeners.
    static std::unordered_map<std::string, ListenerList> eventTable;

    // The listeners of an event as they were when it was taken; valid while it lives. Taken on
    // a shared stack so a broadcast (nested ones too) allocates nothing once warm.
    template <class... Args>
    class InvocationList {
    public:
        explicit InvocationList(size_t begin) : m_begin(begin), m_end(Scratch().size()) {}
        ~InvocationList() { Scratch().resize(m_begin); }
        InvocationList(const InvocationList&) = delete;
        InvocationList& operator=(const InvocationList&) = delete;

        size_t Size() const { return m_end - m_begin; }
        MessengerCallback<Args...> operator[](size_t i) const {
            const StoredListener& l = Scratch()[m_begin + i];
            return MessengerCallback<Args...>::FromParts(l.owner, l.key,
                                                         reinterpret_cast<typename MessengerCallback<Args...>::Thunk>(l.thunk));
        }

    private:
        size_t m_begin;
        size_t m_end;
    };

    template <class... Args>
    static void AddListener(const std::string& eventName, const MessengerCallback<Args...>& listener) {
        using Callback = MessengerCallback<Args...>;
        ListenerList& list = OnListenerAdding(eventName, typeid(Callback), Orvix::TypeName<Callback>());
        list.listeners.push_back(Store(listener));
    }

    template <class... Args>
    static void RemoveListener(const std::string& eventName, const MessengerCallback<Args...>& listener) {
        using Callback = MessengerCallback<Args...>;
        ListenerList& list = OnListenerRemoving(eventName, typeid(Callback), Orvix::TypeName<Callback>());
        const StoredListener stored = Store(listener);
        for (size_t i = list.listeners.size(); i-- > 0;) {
            if (list.listeners[i].owner == stored.owner && list.listeners[i].key == stored.key) {
                list.listeners.erase(list.listeners.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        OnListenerRemoved(eventName);
    }

    // Throws BroadcastException when the event's listeners have another signature.
    template <class... Args>
    static InvocationList<Args...> GetInvocationList(const std::string& eventName) {
        const size_t begin = Scratch().size();
        Snapshot(eventName, typeid(MessengerCallback<Args...>));
        return InvocationList<Args...>(begin);
    }

    static ListenerList& OnListenerAdding(const std::string& eventName, std::type_index signature, const std::string& signatureName);
    static ListenerList& OnListenerRemoving(const std::string& eventName, std::type_index signature, const std::string& signatureName);
    static void OnListenerRemoved(const std::string& eventName);
    static void OnBroadcasting(const std::string& eventName, MessengerMode mode);
    static BroadcastException CreateBroadcastSignatureException(const std::string& eventName);

private:
    template <class... Args>
    static StoredListener Store(const MessengerCallback<Args...>& listener) {
        return StoredListener{listener.Owner(), listener.Key(), reinterpret_cast<void (*)()>(listener.Handler())};
    }
    // Appends the event's listeners to the scratch stack.
    static void Snapshot(const std::string& eventName, std::type_index signature);
    static std::vector<StoredListener>& Scratch();
};

class Messenger {
public:
    template <class... Args>
    static void AddListener(const std::string& eventName, const MessengerCallback<Args...>& listener) {
        MessengerInternal::AddListener(eventName, listener);
    }
    template <class... Args>
    static void RemoveListener(const std::string& eventName, const MessengerCallback<Args...>& listener) {
        MessengerInternal::RemoveListener(eventName, listener);
    }

    // With the default mode: throws when nobody listens.
    static void Broadcast(const std::string& eventName) { Broadcast(eventName, MessengerInternal::DEFAULT_MODE); }

    // A listener that throws ends the broadcast; the exception reaches the caller.
    template <class... Args>
    static void Broadcast(const std::string& eventName, MessengerMode mode, Args... args) {
        MessengerInternal::OnBroadcasting(eventName, mode);
        const auto invocationList = MessengerInternal::GetInvocationList<Args...>(eventName);
        for (size_t i = 0; i < invocationList.Size(); ++i) invocationList[i](args...);
    }
};

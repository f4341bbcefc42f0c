#pragma once
// The game's typed front over the messenger: events are enumerators, known to the messenger by
// their names. Any enumeration works that has an `EnumName(value)` (returning the enumerator's
// name) beside it in its namespace; Tavrin::Message has one.
//
//   EventMessenger::AddListener(Message::UpdateSkin, MessengerAction::Bind<&PlayStack::OnUpdateSkin>(this));
//   EventMessenger::Broadcast(Message::UpdateSkin);
//   EventMessenger::RemoveListener(Message::UpdateSkin, MessengerAction::Bind<&PlayStack::OnUpdateSkin>(this));
//
// Unlike Messenger::Broadcast without a mode, a broadcast here does nothing when nobody listens.
#include <type_traits>

#include "framework/core/Message.h"
#include "framework/core/Messenger.h"

namespace Tavrin {

class EventMessenger {
public:
    template <class T>
    static void Broadcast(T message, MessengerMode mode = MessengerMode::DONT_REQUIRE_LISTENER) {
        static_assert(std::is_enum_v<T>, "T must be an enumerated type");
        Messenger::Broadcast(EnumName(message), mode);
    }

    template <class T>
    static void AddListener(T message, const MessengerAction& action) {
        static_assert(std::is_enum_v<T>, "T must be an enumerated type");
        Messenger::AddListener(EnumName(message), action);
    }

    template <class T>
    static void RemoveListener(T message, const MessengerAction& action) {
        static_assert(std::is_enum_v<T>, "T must be an enumerated type");
        Messenger::RemoveListener(EnumName(message), action);
    }
};

}  // namespace Tavrin

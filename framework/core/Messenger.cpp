/*
 * Keeps the listeners of each event name and checks adds, removes and broadcasts against that
 * table. The header's templates strip a listener's type, call in here for the checks, then change
 * the returned list themselves. For a broadcast, Snapshot copies the event's listeners onto one
 * shared stack, from which they are called.
 */
#include "framework/core/Messenger.h"

#include <fmt/format.h>

std::unordered_map<std::string, MessengerInternal::ListenerList> MessengerInternal::eventTable;

// A nested broadcast can grow this vector and move its storage, so InvocationList keeps indices,
// not pointers.
std::vector<MessengerInternal::StoredListener>& MessengerInternal::Scratch() {
    static std::vector<StoredListener> s_scratch;
    return s_scratch;
}

MessengerInternal::ListenerList& MessengerInternal::OnListenerAdding(const std::string& eventName, std::type_index signature,
                                                                     const std::string& signatureName) {
    auto it = eventTable.find(eventName);
    if (it == eventTable.end()) it = eventTable.emplace(eventName, ListenerList{}).first;
    ListenerList& list = it->second;
    // An entry just made is empty and takes the new signature, so the throw below can't leave an
    // empty entry behind.
    if (list.listeners.empty()) {
        list.signature = signature;
        list.signatureName = signatureName;
    } else if (list.signature != signature) {
        throw ListenerException(fmt::format(
            "Attempting to add listener with inconsistent signature for event type {}. Current listeners have type {} and "
            "listener being added has type {}",
            eventName, list.signatureName, signatureName));
    }
    return list;
}

MessengerInternal::ListenerList& MessengerInternal::OnListenerRemoving(const std::string& eventName, std::type_index signature,
                                                                       const std::string& signatureName) {
    auto it = eventTable.find(eventName);
    if (it == eventTable.end()) {
        throw ListenerException(
            fmt::format("Attempting to remove listener for type {} but Messenger doesn't know about this event type.", eventName));
    }
    ListenerList& list = it->second;
    if (list.listeners.empty()) {
        throw ListenerException(
            fmt::format("Attempting to remove listener with for event type {} but current listener is null.", eventName));
    }
    if (list.signature != signature) {
        throw ListenerException(fmt::format(
            "Attempting to remove listener with inconsistent signature for event type {}. Current listeners have type {} and "
            "listener being removed has type {}",
            eventName, list.signatureName, signatureName));
    }
    return list;
}

// Dropping the emptied entry frees the event for another signature, and OnBroadcasting relies on
// it, testing only that an entry exists.
void MessengerInternal::OnListenerRemoved(const std::string& eventName) {
    auto it = eventTable.find(eventName);
    if (it != eventTable.end() && it->second.listeners.empty()) eventTable.erase(it);
}

void MessengerInternal::OnBroadcasting(const std::string& eventName, MessengerMode mode) {
    if (mode == MessengerMode::REQUIRE_LISTENER && eventTable.find(eventName) == eventTable.end()) {
        throw BroadcastException(fmt::format("Broadcasting message {} but no listener found.", eventName));
    }
}

MessengerInternal::BroadcastException MessengerInternal::CreateBroadcastSignatureException(const std::string& eventName) {
    return BroadcastException(
        fmt::format("Broadcasting message {} but listeners have a different signature than the broadcaster.", eventName));
}

// An unknown event appends nothing, so the broadcast calls nobody. If an outer broadcast holds 3
// listeners, an inner one's 2 land at indices 3 and 4, and its InvocationList shrinks the stack
// back to 3 when destroyed.
void MessengerInternal::Snapshot(const std::string& eventName, std::type_index signature) {
    auto it = eventTable.find(eventName);
    if (it == eventTable.end()) return;
    const ListenerList& list = it->second;
    // Checked before anything is appended, so a throw leaves the stack unchanged; a match makes
    // casting the thunks back to their type valid.
    if (list.signature != signature) throw CreateBroadcastSignatureException(eventName);
    std::vector<StoredListener>& scratch = Scratch();
    scratch.insert(scratch.end(), list.listeners.begin(), list.listeners.end());
}

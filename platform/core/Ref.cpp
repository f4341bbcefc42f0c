/*
 * Hands out table slots to Handled objects and takes them back, stepping a slot's generation on
 * release so that handles taken earlier stop matching.
 */
#include "platform/core/Ref.h"

namespace Platform {

uint32_t HandleTable::Acquire(Handled* target, uint32_t& generation) {
    auto& entries = s_entries;
    auto& freeSlots = s_freeSlots;
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries.size());
        entries.push_back({});
    }
    entries[slot].target = target;
    // A new slot starts at 1; a reused one already carries the number Release stepped up.
    generation = entries[slot].generation;
    return slot;
}

void HandleTable::Release(uint32_t slot) {
    Entry& e = s_entries[slot];
    e.target = nullptr;
    // Generation 0 is reserved for empty handles.
    if (++e.generation == 0) e.generation = 1;
    s_freeSlots.push_back(slot);
}

}  // namespace Platform

#include "platform/core/Ref.h"

namespace Platform {

std::vector<HandleTable::Entry>& HandleTable::Entries() {
    static std::vector<Entry> s_entries;
    return s_entries;
}

std::vector<uint32_t>& HandleTable::FreeSlots() {
    static std::vector<uint32_t> s_free;
    return s_free;
}

uint32_t HandleTable::Acquire(Handled* target, uint32_t& generation) {
    auto& entries = Entries();
    auto& freeSlots = FreeSlots();
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries.size());
        entries.push_back({});
    }
    entries[slot].target = target;
    generation = entries[slot].generation;
    return slot;
}

void HandleTable::Release(uint32_t slot) {
    auto& entries = Entries();
    Entry& e = entries[slot];
    e.target = nullptr;
    // Generation 0 is reserved for empty handles.
    if (++e.generation == 0) e.generation = 1;
    FreeSlots().push_back(slot);
}

}  // namespace Platform

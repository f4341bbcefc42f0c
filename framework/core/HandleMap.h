#pragma once
// A map from live objects, keyed by their weak handle (slot and generation), to a value. An
// object destroyed behind the owner's back can never be mistaken for a new one at the same
// address. Open addressing in one array: once it has grown to its working size, inserting and
// erasing never touch the heap. Entries whose object is gone are dropped whenever the array is
// rebuilt.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"

namespace Orvix::Internal {

template <class V>
class HandleMap {
public:
    explicit HandleMap(size_t initialCapacity = 64) : m_slots(RoundUp(initialCapacity)) {}

    // False (and the value unchanged) when the item is there already.
    bool Insert(const Platform::Handled& item, V value) {
        const uint64_t key = KeyOf(item);
        if (Find(key) != m_slots.size()) return false;
        // Keep at least a quarter of the array free so probes stay short and always end.
        if ((m_size + m_erased + 1) * 4 > m_slots.size() * 3) Rebuild(m_size * 2 >= m_slots.size() ? m_slots.size() * 2 : m_slots.size());
        const size_t mask = m_slots.size() - 1;
        size_t i = Hash(key) & mask;
        while (m_slots[i].key != EMPTY && m_slots[i].key != ERASED) i = (i + 1) & mask;
        if (m_slots[i].key == ERASED) --m_erased;
        m_slots[i] = Slot{key, value};
        ++m_size;
        return true;
    }

    // False when the item was not there.
    bool Erase(const Platform::Handled& item) {
        const size_t i = Find(KeyOf(item));
        if (i == m_slots.size()) return false;
        m_slots[i] = Slot{ERASED, V{}};
        --m_size;
        ++m_erased;
        return true;
    }

    // The item's value, or null when it is not there.
    const V* Get(const Platform::Handled& item) const {
        const size_t i = Find(KeyOf(item));
        return i == m_slots.size() ? nullptr : &m_slots[i].value;
    }
    bool Contains(const Platform::Handled& item) const { return Find(KeyOf(item)) != m_slots.size(); }

    size_t Size() const { return m_size; }
    size_t Capacity() const { return m_slots.size(); }
    void Clear() {
        for (Slot& slot : m_slots) slot = Slot{};
        m_size = 0;
        m_erased = 0;
    }

private:
    // Generations are never 0, so no live key is EMPTY; a slot index of 2^32-1 never occurs.
    static constexpr uint64_t EMPTY = 0;
    static constexpr uint64_t ERASED = ~uint64_t(0);

    struct Slot {
        uint64_t key = EMPTY;
        V value{};
    };

    static size_t RoundUp(size_t n) {
        size_t p = 16;
        while (p < n) p <<= 1;
        return p;
    }
    static size_t Hash(uint64_t key) {
        // A 64-bit mix, so neighbouring handle slots do not land in neighbouring buckets.
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdull;
        key ^= key >> 33;
        return static_cast<size_t>(key);
    }
    static uint64_t KeyOf(const Platform::Handled& item) {
        return (static_cast<uint64_t>(item.HandleSlot()) << 32) | item.HandleGeneration();
    }
    static bool IsAlive(uint64_t key) {
        return Platform::HandleTable::Lookup(static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)) != nullptr;
    }

    size_t Find(uint64_t key) const {
        const size_t mask = m_slots.size() - 1;
        size_t i = Hash(key) & mask;
        for (size_t probes = 0; probes < m_slots.size(); ++probes, i = (i + 1) & mask) {
            if (m_slots[i].key == key) return i;
            if (m_slots[i].key == EMPTY) break;
        }
        return m_slots.size();
    }

    void Rebuild(size_t capacity) {
        // The scratch array keeps its storage between rebuilds of the same size.
        m_scratch.assign(capacity, Slot{});
        m_scratch.swap(m_slots);
        m_size = 0;
        m_erased = 0;
        const size_t mask = m_slots.size() - 1;
        for (const Slot& old : m_scratch) {
            if (old.key == EMPTY || old.key == ERASED || !IsAlive(old.key)) continue;
            size_t i = Hash(old.key) & mask;
            while (m_slots[i].key != EMPTY) i = (i + 1) & mask;
            m_slots[i] = old;
            ++m_size;
        }
    }

    std::vector<Slot> m_slots;
    std::vector<Slot> m_scratch;
    size_t m_size = 0;
    size_t m_erased = 0;
};

}  // namespace Orvix::Internal

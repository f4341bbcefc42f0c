#pragma once
// Weak, generation-checked handles. Every object and component takes a slot in one table; a
// handle remembers the slot and its generation, so once the thing is destroyed (and the slot
// perhaps reused) every handle to it reads as null instead of dangling.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Platform {

class Handled;

class HandleTable {
public:
    static uint32_t Acquire(Handled* target, uint32_t& generation);
    static void Release(uint32_t slot);
    // Inline: tweens, routines and the pool look handles up every frame.
    static Handled* Lookup(uint32_t slot, uint32_t generation) {
        if (slot >= s_entries.size()) return nullptr;
        const Entry& e = s_entries[slot];
        return e.generation == generation ? e.target : nullptr;
    }

private:
    struct Entry {
        Handled* target = nullptr;
        uint32_t generation = 1;
    };
    static inline std::vector<Entry> s_entries;
    static inline std::vector<uint32_t> s_freeSlots;
};

// Base of everything a handle can point at.
class Handled {
public:
    Handled() { m_slot = HandleTable::Acquire(this, m_generation); }
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;
    virtual ~Handled() { HandleTable::Release(m_slot); }

    uint32_t HandleSlot() const { return m_slot; }
    uint32_t HandleGeneration() const { return m_generation; }

private:
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            m_slot = target->HandleSlot();
            m_generation = target->HandleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        if (m_generation == 0) return nullptr;
        return static_cast<T*>(HandleTable::Lookup(m_slot, m_generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { m_generation = 0; }

    bool operator==(const Ref& other) const { return m_slot == other.m_slot && m_generation == other.m_generation; }
    bool operator!=(const Ref& other) const { return !(*this == other); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
};

}  // namespace Platform

#pragma once
// Timed routines: coroutines owned by a behaviour, resumed by the engine after the frame's
// per-frame hooks. A routine runs at once until its first wait; it is stopped by name, by handle,
// all at once, or when its behaviour's object is deactivated or destroyed.
//
//   Routine Blink() {
//       co_await WaitSeconds(0.1f);      // game time: frozen while the time scale is 0
//       co_await WaitRealSeconds(1.f);   // real time
//       co_await NextFrame();
//       co_await WaitUntil([this] { return m_ready; });
//       co_await Fade();                 // runs another routine and waits for its end
//       co_await EndOfFrame();           // after rendering, before destruction
//   }
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/Coro.h"

namespace Platform {

class Component;
struct RoutineRecord;

// Identifies one started routine; stays valid (and reads as not running) after it ends.
struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size);

class Routine {
public:
    struct promise_type {
        RoutineRecord* record = nullptr;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Frames come from a recycling pool so starting routines in a round does not hit the heap.
        static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) { FreeRoutineFrame(frame, size); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    Handle Release() { return std::exchange(m_handle, {}); }
    explicit operator bool() const { return static_cast<bool>(m_handle); }

    // co_await on a routine starts it under the awaiting routine's owner and waits for its end.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

struct Routine::Awaiter {
    Routine routine;
    bool await_ready() const noexcept { return !routine; }
    bool await_suspend(Handle awaiting);
    void await_resume() const noexcept {}
};
inline Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this)}; }

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

namespace Internal {
void WaitOnPredicate(Routine::Handle h, bool (*test)(const void*), const void* state);
void WaitOnRoutine(Routine::Handle h, RoutineHandle other);
}  // namespace Internal

// Resumes the first frame at which the predicate holds; checked once per frame.
template <class F>
struct WaitUntil {
    explicit WaitUntil(F f) : predicate(std::move(f)) {}
    F predicate;
    bool await_ready() { return static_cast<bool>(predicate()); }
    void await_suspend(Routine::Handle h) const {
        Internal::WaitOnPredicate(h, [](const void* self) {
            return static_cast<bool>(static_cast<const WaitUntil*>(self)->predicate());
        }, this);
    }
    void await_resume() const noexcept {}
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

// Waits for a routine started elsewhere.
struct WaitForRoutine {
    explicit WaitForRoutine(RoutineHandle h) : routine(h) {}
    RoutineHandle routine;
    bool await_ready() const;
    void await_suspend(Routine::Handle h) const { Internal::WaitOnRoutine(h, routine); }
    void await_resume() const noexcept {}
};

}  // namespace Platform

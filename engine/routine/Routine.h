#pragma once
// Resumable routines on C++20 coroutines.
//
//   Routine Blink() { for (;;) { Toggle(); co_await WaitForSeconds{0.5f}; } }
//   StartRoutine(Blink());
//
// A routine's first step runs inside the call that starts it. `co_await NextFrame{}` resumes in
// the next frame's routine pass; `co_await WaitForSeconds{s}` in the first pass at least s seconds
// of game time later; `co_await Other()` starts Other at once and resumes when it ends (or is
// killed). Routines are member functions taking parameters by value: no reference may be held
// across a co_await, and no capturing lambda may be a routine.
#include <coroutine>
#include <cstdint>
#include <exception>

namespace engine {

class Scheduler;

struct RoutineId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    constexpr bool operator==(const RoutineId&) const = default;
    constexpr bool IsNull() const { return generation == 0; }
};

class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        RoutineId id;
        std::uint64_t owner = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hands the coroutine over (to the scheduler).
    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(_handle); }

    // Awaiting a routine starts it under the awaiting routine's owner.
    bool await_ready() const noexcept { return !_handle; }
    bool await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle awaiting) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle awaiting) const;
    void await_resume() const noexcept {}
};

} // namespace engine

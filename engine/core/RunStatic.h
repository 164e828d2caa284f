#pragma once
// A static of the game that lasts one run of the program. Each engine is a run of its own (a
// test's engine, a relaunch inside a test), so the value reads as its initial one again under
// a new engine, without anyone resetting it by hand.
#include <cstdint>
#include <utility>

namespace engine {

/// Identifies the current engine (0 without one); a new engine never reuses an earlier id.
std::uint32_t CurrentRunId();

template <class T> class RunStatic {
public:
    explicit RunStatic(T initial = T{}) : _initial(initial), _value(std::move(initial)) {}

    T& Get() {
        const std::uint32_t run = CurrentRunId();
        if (run != _run) {
            _run = run;
            _value = _initial;
        }
        return _value;
    }
    T& operator*() { return Get(); }
    RunStatic& operator=(T value) {
        Get() = std::move(value);
        return *this;
    }

private:
    T _initial;
    T _value;
    std::uint32_t _run = 0;
};

} // namespace engine

#pragma once
// A behaviour attached to a scene object, driven by the engine's life-cycle calls.
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

#include <cstdint>

namespace engine {

class Object;
class Engine;
struct Collision;

class Component : public Entity {
public:
    ~Component() override = default;

    Object& Owner() const { return *_owner; }
    Engine& Host() const;
    /// The component's own switch; it runs only while enabled and its object is active.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    /// Destroy has been asked for (the component still lives until the end of the frame).
    bool IsDestroying() const { return _destroying; }

    template <class T> T* GetComponent() const;

    /// Starts a routine owned by this component; refused (with a warning) while it is inactive.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    /// Components with a lower order get their first-frame and per-frame calls first.
    virtual int ExecutionOrder() const { return 0; }
    /// Grows with each component the engine registers: ties in draw order go by it.
    std::uint64_t CreationIndex() const { return _sequence; }

protected:
    Component() = default;

    virtual void OnCreate() {} // once, when first active (after the template is complete)
    virtual void OnEnable() {} // each time it becomes active and enabled
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {} // only if OnCreate ran
    virtual void OnFocus(bool /*hasFocus*/) {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}
    virtual void OnCollision(const Collision& /*collision*/) {}

private:
    friend class Engine;
    friend class Object;
    Object* _owner = nullptr;
    std::uint64_t _sequence = 0; // creation order, ties in the execution order
    std::uint32_t _typeId = 0;   // detail::ComponentTypeId of its own type
    int _order = 0;
    bool _enabled = true;
    bool _created = false; // OnCreate ran
    bool _notifiedEnabled = false;
    bool _started = false;     // OnFirstFrame ran
    bool _queuedStart = false; // waits in the first-frame queue
    bool _destroying = false;
    bool _dead = false;
    bool _frameHook = false; // overrides OnFrame
    bool _framed = false;    // in the engine's frame pass: it has a hook and has started
};

} // namespace engine

#include "engine/core/Object.h"

template <class T> T* engine::Component::GetComponent() const {
    return _owner->GetComponent<T>();
}

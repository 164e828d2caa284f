/*
 * Connects a component to its engine: enabling goes through Engine::Refresh, which calls the
 * hooks, and routines go to the engine's scheduler under the component's packed slot id, the key
 * by which they are stopped together.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

std::uint32_t detail::NextComponentTypeId() {
    static std::atomic<std::uint32_t> last{0};
    // fetch_add returns the old value, so the first number is 1 and 0 stays free for "no number".
    // Relaxed order is enough, as the numbers only have to differ.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

Engine& Component::Host() const {
    return _owner->Host();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    Host().Refresh(this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_dead && _owner->ActiveInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("a routine cannot start on the inactive object \"" + _owner->Name() + "\"");
        return {};
    }
    return Host().Routines().Start(std::move(routine), Slot().Packed());
}

void Component::StopRoutine(RoutineId id) {
    Host().Routines().Stop(id);
}
void Component::StopAllRoutines() {
    Host().Routines().StopOwner(Slot().Packed());
}
bool Component::IsRoutineRunning(RoutineId id) const {
    return Host().Routines().IsRunning(id);
}

} // namespace engine

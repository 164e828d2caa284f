#pragma once
// Runs resumable routines. Knows nothing of components: each routine has an opaque owner key,
// and the engine kills an owner's routines when that owner is hidden or destroyed.
#include "engine/routine/Routine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    /// The clock the waits are measured against; set at the start of every frame.
    void SetClock(std::uint64_t frame, double time);
    std::uint64_t Frame() const { return _frame; }
    double Time() const { return _time; }

    /// Starts a routine and runs its first step now. Returns a null id if it ended in that step.
    RoutineId Start(Routine routine, std::uint64_t owner);
    /// Kills a routine: its frame is destroyed (at once, or when its current step returns if it
    /// is running). Routines awaiting it are released in the next pass.
    void Stop(RoutineId id);
    void StopOwner(std::uint64_t owner);
    void StopAll();
    bool IsRunning(RoutineId id) const;
    std::size_t Count() const { return _live; }

    /// The routine pass: resumes every routine whose wait is over at the current clock.
    void ResumeDue();

    // Used by the awaitables.
    void WaitFrames(RoutineId id, std::uint64_t frames);
    void WaitSeconds(RoutineId id, double seconds);
    /// Starts `child` under the owner of `parent`; true when the parent must wait for it.
    bool StartChild(RoutineId parent, Routine::Handle child);

private:
    enum class State : std::uint8_t { Free, Running, Waiting, WaitingChild };
    struct Entry {
        Routine::Handle handle;
        std::uint64_t owner = 0;
        std::uint32_t generation = 1;
        State state = State::Free;
        bool killed = false;
        std::uint64_t wakeFrame = 0;
        double wakeTime = 0;
        RoutineId child;
    };

    Entry* Find(RoutineId id);
    const Entry* Find(RoutineId id) const;
    RoutineId Allocate(Routine::Handle h, std::uint64_t owner);
    /// Resumes one step; finishes the entry if it ended or was killed meanwhile.
    void Step(RoutineId id);
    void Finish(RoutineId id, bool released);
    void Free(RoutineId id);

    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _free;
    std::size_t _live = 0;
    std::uint64_t _frame = 0;
    double _time = 0;
};

} // namespace engine

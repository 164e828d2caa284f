/*
 * Keeps suspended coroutines in a table of reusable slots and resumes them when their frame, time
 * or child wait is over. Start and StartChild take over a coroutine frame through Allocate and run
 * it with Step; awaitables reached during that step record in the slot what it waits for.
 * ResumeDue steps the waits that are due by the clock, so SetClock belongs before it. Finish ends
 * a routine, whether it returned or was killed, and wakes whoever awaited it.
 */
#include "engine/routine/Scheduler.h"

#include "engine/core/Log.h"

#include <cassert>

namespace engine {

namespace {
// Waits are measured in game time built from float frame steps; absorb the rounding.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

// The rethrow recovers the exception's type for logging. Nothing escapes, so the coroutine goes on
// to its final suspend and counts as ended; a routine awaiting it resumes as usual.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

bool Routine::await_suspend(Handle awaiting) {
    auto& p = awaiting.promise();
    assert(p.scheduler && "a routine awaited outside the scheduler");
    // Release passes on ownership, so the awaited Routine's destructor no longer destroys the
    // frame. A false result resumes the awaiting routine immediately.
    return p.scheduler->StartChild(p.id, Release());
}

void WaitForSeconds::await_suspend(Routine::Handle awaiting) const {
    auto& p = awaiting.promise();
    p.scheduler->WaitSeconds(p.id, seconds);
}

void NextFrame::await_suspend(Routine::Handle awaiting) const {
    auto& p = awaiting.promise();
    p.scheduler->WaitFrames(p.id, 1);
}

Scheduler::~Scheduler() {
    StopAll();
}

void Scheduler::SetClock(std::uint64_t frame, double time) {
    _frame = frame;
    _time = time;
}

Scheduler::Entry* Scheduler::Find(RoutineId id) {
    if (id.IsNull() || id.index >= _entries.size()) return nullptr;
    Entry& e = _entries[id.index];
    // The generation check rejects ids of earlier occupants: once slot 3 is freed at generation 1
    // it moves to 2, and {3, 1} no longer matches.
    return (e.state != State::Free && e.generation == id.generation) ? &e : nullptr;
}

const Scheduler::Entry* Scheduler::Find(RoutineId id) const {
    return const_cast<Scheduler*>(this)->Find(id);
}

RoutineId Scheduler::Allocate(Routine::Handle h, std::uint64_t owner) {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_entries.size());
        _entries.emplace_back();
    }
    Entry& e = _entries[index];
    e.handle = h;
    e.owner = owner;
    e.state = State::Running;
    e.killed = false;
    e.child = {};
    ++_live;
    RoutineId id{index, e.generation};
    auto& p = h.promise();
    p.scheduler = this;
    p.id = id;
    p.owner = owner;
    return id;
}

RoutineId Scheduler::Start(Routine routine, std::uint64_t owner) {
    if (!routine.Valid()) return {};
    const RoutineId id = Allocate(routine.Release(), owner);
    Step(id);
    return Find(id) ? id : RoutineId{};
}

bool Scheduler::StartChild(RoutineId parent, Routine::Handle child) {
    Entry* p = Find(parent);
    if (!p) {
        child.destroy();
        return false;
    }
    // Copied out before Allocate, which may grow the table and leave p dangling.
    const std::uint64_t owner = p->owner;
    const RoutineId childId = Allocate(child, owner);
    Step(childId);
    if (!Find(childId)) return false; // ended in its first step: the parent goes straight on
    p = Find(parent);                 // the table may have grown
    p->state = State::WaitingChild;
    p->child = childId;
    return true;
}

void Scheduler::WaitFrames(RoutineId id, std::uint64_t frames) {
    if (Entry* e = Find(id)) {
        e->state = State::Waiting;
        e->wakeFrame = _frame + frames;
        e->wakeTime = 0;
    }
}

void Scheduler::WaitSeconds(RoutineId id, double seconds) {
    if (Entry* e = Find(id)) {
        e->state = State::Waiting;
        e->wakeFrame = _frame + 1; // never resumes in the pass that suspended it
        // At time 2.0 in frame 10, a wait of 0.5 gives wakeTime 2.5 and wakeFrame 11; ResumeDue
        // requires both to be reached.
        e->wakeTime = _time + seconds;
    }
}

void Scheduler::Step(RoutineId id) {
    Entry* e = Find(id);
    if (!e) return;
    e->state = State::Running;
    Routine::Handle h = e->handle;
    h.resume();
    // Looked up again because the resumed code may have started routines and moved the table.
    e = Find(id);
    if (!e) return;
    // The final suspend keeps an ended frame alive, so done() can be asked here and Finish does
    // the destroying.
    if (h.done() || e->killed) {
        Finish(id, false);
    } else if (e->state == State::Running) {
        // Suspended on something that is not ours: treat as one frame.
        e->state = State::Waiting;
        e->wakeFrame = _frame + 1;
    }
}

void Scheduler::Finish(RoutineId id, bool released) {
    Entry* e = Find(id);
    if (!e) return;
    Routine::Handle h = e->handle;
    // Freed before the frame is destroyed, so a destructor that stops this same id finds nothing
    // and cannot destroy it twice.
    Free(id);
    h.destroy(); // locals run their destructors; may stop other routines
    // Whoever waited on this routine goes on: at once when it ended, next pass when killed.
    for (std::uint32_t i = 0; i < _entries.size(); ++i) {
        Entry& w = _entries[i];
        if (w.state != State::WaitingChild || w.child != id) continue;
        w.child = {};
        if (released) {
            w.state = State::Waiting;
            w.wakeFrame = _frame + 1;
            w.wakeTime = 0;
        } else {
            Step(RoutineId{i, w.generation});
        }
    }
}

void Scheduler::Free(RoutineId id) {
    Entry& e = _entries[id.index];
    e.handle = {};
    e.state = State::Free;
    e.killed = false;
    ++e.generation;
    // Generation 0 marks the null id, so a wrapped counter skips it.
    if (e.generation == 0) e.generation = 1;
    _free.push_back(id.index);
    --_live;
}

void Scheduler::Stop(RoutineId id) {
    Entry* e = Find(id);
    if (!e) return;
    if (e->state == State::Running) {
        e->killed = true; // it is on the stack: Step finishes it when its step returns
        return;
    }
    // Its awaited child belongs to the same chain: kill it too.
    const RoutineId child = e->child;
    Finish(id, true);
    if (!child.IsNull()) Stop(child);
}

void Scheduler::StopOwner(std::uint64_t owner) {
    for (std::uint32_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (e.state != State::Free && e.owner == owner) Stop(RoutineId{i, e.generation});
    }
}

void Scheduler::StopAll() {
    for (std::uint32_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (e.state != State::Free) Stop(RoutineId{i, e.generation});
    }
}

bool Scheduler::IsRunning(RoutineId id) const {
    return Find(id) != nullptr;
}

void Scheduler::ResumeDue() {
    // Slots appended during this pass are left for a later one; their routines have already run a
    // first step.
    const std::uint32_t n = static_cast<std::uint32_t>(_entries.size());
    for (std::uint32_t i = 0; i < n && i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (e.state != State::Waiting || e.wakeFrame > _frame) continue;
        // A wakeTime of 0 means a pure frame wait. The epsilon lets a wait until 2.5 end at
        // 2.4999995 instead of slipping a whole frame.
        if (e.wakeTime > 0 && _time + kTimeEpsilon < e.wakeTime) continue;
        Step(RoutineId{i, e.generation});
    }
}

} // namespace engine

#include "engine/backend/FramePacer.h"

#include <SDL.h>
#include <algorithm>
#include <ctime>

namespace engine {

namespace {
// SDL_Delay may oversleep by a millisecond or two: it covers all but this much of the wait.
constexpr double kDelayMargin = 0.002;
// The rest is slept in slices this short, so the deadline is met within about this much.
constexpr long kSliceNanoseconds = 200'000;
} // namespace

double FramePacer::NowSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double FramePacer::ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void FramePacer::SetTargetRate(int framesPerSecond) {
    if (framesPerSecond != _rate) _deadline = -1; // restart the schedule
    _rate = framesPerSecond;
}

double FramePacer::BeginFrame() {
    const double now = NowSeconds();
    const double dt = _frameStart < 0 ? 0.0 : now - _frameStart;
    _frameStart = now;
    if (_rate > 0) {
        const double period = 1.0 / _rate;
        // Keep a steady schedule, but never try to catch up on frames long missed.
        _deadline = (_deadline < 0 || now - _deadline > period) ? now + period : _deadline + period;
    }
    return dt;
}

void FramePacer::WaitForNextFrame() {
    if (_rate <= 0 || _deadline < 0) return;
    const double wallStart = NowSeconds(), cpuStart = ThreadCpuSeconds();
    double remaining = _deadline - wallStart;
    if (remaining <= 0) return;
    if (remaining > kDelayMargin) SDL_Delay(Uint32((remaining - kDelayMargin) * 1000.0));
    for (;;) {
        remaining = _deadline - NowSeconds();
        if (remaining <= 0) break;
        timespec slice{0, std::min(kSliceNanoseconds, long(remaining * 1e9))};
        nanosleep(&slice, nullptr);
    }
    _waitWall += NowSeconds() - wallStart;
    _waitCpu += ThreadCpuSeconds() - cpuStart;
}

} // namespace engine

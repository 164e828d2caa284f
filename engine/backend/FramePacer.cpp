#include "engine/backend/FramePacer.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace engine {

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

double FramePacer::BeginFrameAt(double now) {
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
    if (_deadline - wallStart <= 0) return;
    // One sleep to the deadline on the same clock NowSeconds reads: the thread wakes once a
    // frame (the kernel's timer slack is some 50 us), instead of in short slices near the end.
    const double whole = std::floor(_deadline);
    const timespec until{static_cast<time_t>(whole), static_cast<long>((_deadline - whole) * 1e9)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    _waitWall += NowSeconds() - wallStart;
    _waitCpu += ThreadCpuSeconds() - cpuStart;
}

} // namespace engine

#pragma once
// Wall and CPU time of the calling thread, to tell a call that waits (wall time without CPU
// time) from one that works, and both from a loaded machine's pre-emption.
#include <chrono>
#include <time.h>

namespace testsupport {

/// CPU time used by the calling thread so far.
inline std::chrono::microseconds ThreadCpuTime() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::microseconds(static_cast<long long>(ts.tv_sec) * 1'000'000 +
                                     ts.tv_nsec / 1000);
}

/// The longest wall and CPU time of the calls measured.
struct LongestCall {
    std::chrono::microseconds wall{0};
    std::chrono::microseconds cpu{0};

    template <class F> auto Measure(F&& call) {
        const auto wallStart = std::chrono::steady_clock::now();
        const auto cpuStart = ThreadCpuTime();
        struct Record {
            LongestCall& self;
            std::chrono::steady_clock::time_point wallStart;
            std::chrono::microseconds cpuStart;
            ~Record() {
                self.wall =
                    std::max(self.wall, std::chrono::duration_cast<std::chrono::microseconds>(
                                            std::chrono::steady_clock::now() - wallStart));
                self.cpu = std::max(self.cpu, ThreadCpuTime() - cpuStart);
            }
        } record{*this, wallStart, cpuStart};
        return call();
    }
};

} // namespace testsupport

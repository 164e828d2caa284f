#include "engine/core/BackgroundWork.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>

namespace engine {

void LowerThreadPriority() {
    // On Linux the nice value belongs to the thread: 0 names the calling one. Ten steps below
    // where it stands (never above it, even where raising would be allowed).
    constexpr int kSteps = 10, kLowest = 19;
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, 0);
    if (errno != 0) return;
    (void)setpriority(PRIO_PROCESS, 0, std::min(now + kSteps, kLowest));
}

} // namespace engine

namespace engine {

BackgroundWork::~BackgroundWork() {
    Cancel();
    Join();
}

void BackgroundWork::Cancel() {
    _stop.request_stop();
}

void BackgroundWork::Join() {
    for (std::thread& t : _threads)
        if (t.joinable()) t.join();
    _threads.clear();
}

} // namespace engine

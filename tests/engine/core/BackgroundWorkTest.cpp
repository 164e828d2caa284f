#include "engine/core/BackgroundWork.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

namespace {

// Only the calling thread gives way, and what it starts afterwards gives way too.
TEST(BackgroundWork, LowersTheCallingThreadAndWhatItStarts) {
    const int mine = getpriority(PRIO_PROCESS, 0);
    int lowered = mine, inherited = mine;
    std::thread worker([&] {
        engine::LowerThreadPriority();
        lowered = getpriority(PRIO_PROCESS, 0);
        std::thread child([&] { inherited = getpriority(PRIO_PROCESS, 0); });
        child.join();
    });
    worker.join();
    EXPECT_EQ(lowered, std::min(mine + 10, 19));
    EXPECT_EQ(inherited, lowered);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), mine);
}

} // namespace

#include "engine/backend/FramePacer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::FramePacer;

// The schedule alone, on given times: each frame is due one period after the last one was,
// a frame begun a little late keeps the schedule (the next is shorter), one begun more than a
// period late starts it again from now instead of hurrying to catch up.
TEST(FramePacerTest, DeadlinesKeepTheScheduleButNeverCatchUpMissedFrames) {
    struct Case {
        const char* name;
        int rate;
        std::vector<double> starts;
        std::vector<double> deadlines; // after each start
        std::vector<double> steps;     // what each BeginFrame returns
    };
    const Case cases[] = {
        {"on time", 50, {10.0, 10.02, 10.04}, {10.02, 10.04, 10.06}, {0, 0.02, 0.02}},
        {"woken a little early",
         50,
         {10.0, 10.019, 10.04},
         {10.02, 10.04, 10.06},
         {0, 0.019, 0.021}},
        {"late by less than a period",
         50,
         {10.0, 10.035, 10.04},
         {10.02, 10.04, 10.06},
         {0, 0.035, 0.005}},
        {"late by more than a period",
         50,
         {10.0, 10.05, 10.07},
         {10.02, 10.07, 10.09},
         {0, 0.05, 0.02}},
        {"a long stop", 60, {10.0, 25.0}, {10.0 + 1.0 / 60, 25.0 + 1.0 / 60}, {0, 15.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        pacer.SetTargetRate(c.rate);
        EXPECT_LT(pacer.Deadline(), 0);
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_NEAR(pacer.BeginFrameAt(c.starts[i]), c.steps[i], 1e-9) << i;
            EXPECT_NEAR(pacer.Deadline(), c.deadlines[i], 1e-9) << i;
        }
    }
}

TEST(FramePacerTest, ANewRateStartsTheScheduleAgainAndNoRateHasNone) {
    FramePacer pacer;
    pacer.SetTargetRate(50);
    pacer.BeginFrameAt(10.0);
    pacer.SetTargetRate(50); // the same rate: nothing changes
    EXPECT_NEAR(pacer.Deadline(), 10.02, 1e-9);
    pacer.SetTargetRate(25);
    EXPECT_LT(pacer.Deadline(), 0);
    pacer.BeginFrameAt(10.01);
    EXPECT_NEAR(pacer.Deadline(), 10.05, 1e-9);

    pacer.SetTargetRate(0);
    EXPECT_EQ(pacer.TargetRate(), 0);
    pacer.BeginFrameAt(11.0);
    EXPECT_LT(pacer.Deadline(), 0);
    pacer.WaitForNextFrame(); // unpaced: returns without a wait
    EXPECT_EQ(pacer.WaitWallSeconds(), 0.0);
}

// A frame already past its deadline is not held at all.
TEST(FramePacerTest, ALateFrameIsNotHeld) {
    FramePacer pacer;
    pacer.SetTargetRate(60);
    pacer.BeginFrameAt(FramePacer::NowSeconds() - 0.5);
    ASSERT_LT(pacer.Deadline(), FramePacer::NowSeconds());
    pacer.WaitForNextFrame();
    EXPECT_EQ(pacer.WaitWallSeconds(), 0.0);
    EXPECT_EQ(pacer.WaitCpuSeconds(), 0.0);
}

} // namespace

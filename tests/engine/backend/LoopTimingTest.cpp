/*
 * Checks the timing decisions of the frame loop on plain numbers and letters, with no window and
 * no real clock. One table feeds Step a measured time and a target rate and compares the step it
 * hands to the frame. Another feeds AfterFrame a run of still and drawn frames and compares the
 * waits it asks for. Both answers depend on what the same object was told before, so each case
 * starts with a new LoopTiming.
 */
#include "engine/backend/LoopTiming.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::LoopTiming;

TEST(LoopTimingTest, TheFirstFrameAndTheFirstAfterAPauseStepOneFrameOfTheRate) {
    struct Case {
        const char* name;
        double fixedStep;
        int rate;
        std::vector<double> measured;
        // Marks the frames that have a Paused call just before their Step; where the list is
        // shorter than measured, the rest have none.
        std::vector<bool> pausedBefore;
        std::vector<double> steps;
    };
    const Case cases[] = {
        {"measured after the first", 0, 30, {5.0, 0.04, 0.03}, {}, {1.0 / 30, 0.04, 0.03}},
        {"no target rate: 60", 0, 0, {5.0, 0.02}, {}, {1.0 / 60, 0.02}},
        {"a negative rate: 60", 0, -1, {5.0}, {}, {1.0 / 60}},
        {"after a pause",
         0,
         50,
         {0.5, 0.02, 9.0, 0.03},
         {false, false, true, false},
         {0.02, 0.02, 0.02, 0.03}},
        {"fixed steps", 0.05, 30, {5.0, 0.001, 9.0}, {false, false, true}, {0.05, 0.05, 0.05}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopTiming timing(c.fixedStep, true, 0.1);
        for (std::size_t i = 0; i < c.measured.size(); ++i) {
            if (i < c.pausedBefore.size() && c.pausedBefore[i]) timing.Paused();
            EXPECT_DOUBLE_EQ(timing.Step(c.measured[i], c.rate), c.steps[i]) << i;
        }
    }
}

// Frames as letters: 's' drew nothing new, 'd' drew, 'w' an event ended the wait for one before
// the next frame. The waits after each frame: 'N' none, 'P' paced, 'E' for an event.
std::string Waits(LoopTiming& timing, const std::string& frames) {
    // A 'w' adds no letter, so the result is one letter shorter than the input for each of them.
    std::string waits;
    for (char f : frames) {
        if (f == 'w') {
            timing.Woken();
            continue;
        }
        switch (timing.AfterFrame(f == 's')) {
        case LoopTiming::Wait::None:
            waits += 'N';
            break;
        case LoopTiming::Wait::Paced:
            waits += 'P';
            break;
        case LoopTiming::Wait::ForEvent:
            waits += 'E';
            break;
        }
    }
    return waits;
}

TEST(LoopTimingTest, AfterHalfASecondOfStillFramesTheLoopWaitsForEvents) {
    // The thirtieth still frame in a row is the first to wait for an event, so 29 of them give 29
    // paced waits and one more gives 'E'.
    const std::string s29(29, 's'), p29(29, 'P');
    struct Case {
        const char* name;
        double fixedStep;
        bool waitWhenStill;
        std::string frames, waits;
    };
    const Case cases[] = {
        {"still from the start", 0, true, s29 + "sss", p29 + "EEE"},
        {"a drawn frame counts again from zero", 0, true, s29 + "d" + s29 + "s",
         p29 + "P" + p29 + "E"},
        {"an event counts again from zero", 0, true, s29 + "sw" + s29 + "s", p29 + "E" + p29 + "E"},
        {"drawing every frame", 0, true, std::string(40, 'd'), std::string(40, 'P')},
        {"not waiting when still", 0, false, s29 + "sss", p29 + "PPP"},
        {"fixed steps never wait", 0.02, true, s29 + "sssd", std::string(33, 'N')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopTiming timing(c.fixedStep, c.waitWhenStill, 0.1);
        EXPECT_EQ(Waits(timing, c.frames), c.waits);
    }
}

TEST(LoopTimingTest, AWaitForAnEventLastsAtMostTheLongestStep) {
    const struct {
        // In seconds, turned into whole milliseconds with a floor of 1: 0.0004 s is 0.4 ms and
        // gives 1, as does 0.
        double maxFrameStep;
        int ms;
    } cases[] = {{0.1, 100}, {0.25, 250}, {0.0004, 1}, {0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(LoopTiming(0, true, c.maxFrameStep).EventWaitMs(), c.ms) << c.maxFrameStep;
}

} // namespace

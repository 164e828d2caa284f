/*
 * Checks when routines, written as coroutines on a component, are resumed and when they are
 * destroyed. The fixture steps the engine by sixtieths of a second, and the routines note the
 * frame number at each resume, so waits are compared as exact frames. Other tests end routines
 * early, by hiding or destroying the owner or by stopping a child, and look at the running count
 * and at guards inside the coroutines.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

class Runner : public Component {
public:
    std::vector<std::uint64_t> resumes;
    bool childDone = false, parentDone = false;
    int alive = 0;

    // Lives as a local of the coroutine, so its destructor runs when the coroutine is destroyed,
    // even in the middle of a wait; `alive` therefore counts the frames that still exist.
    struct Guard {
        int* counter;
        explicit Guard(int* c) : counter(c) { ++*counter; }
        ~Guard() { --*counter; }
    };

    Routine FiveFrames() {
        Guard g(&alive);
        for (int i = 0; i < 5; ++i) {
            co_await NextFrame{};
            resumes.push_back(Host().FrameCount());
        }
    }
    Routine Seconds(float s) {
        Guard g(&alive);
        co_await WaitForSeconds{s};
        resumes.push_back(Host().FrameCount());
    }
    Routine Child() {
        co_await WaitForSeconds{0.1f};
        childDone = true;
    }
    Routine Parent() {
        co_await Child();
        parentDone = true;
        resumes.push_back(Host().FrameCount());
    }
    Routine Immediate() { co_return; }
    Routine AwaitsImmediate() {
        co_await Immediate();
        parentDone = true;
    }
};

struct RoutineTest : ::testing::Test {
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.StepFrame(1.0 / 60);
    }
    Engine engine;
    // Has to stay below `engine`, since members are initialised in the order of declaration and
    // this one uses it.
    Runner* r = engine.CreateObject("r")->AddComponent<Runner>();
};

TEST_F(RoutineTest, OneFrameWaitsResumeInConsecutiveFrames) {
    Step(3); // F = 3
    r->StartRoutine(r->FiveFrames());
    // Started after frame 3, the five waits end in frames 4 to 8; the sixth step would show a
    // resume too many.
    Step(6);
    EXPECT_EQ(r->resumes, (std::vector<std::uint64_t>{4, 5, 6, 7, 8}));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, SecondsWaitResumesInTheFrameTheTimeHasPassed) {
    r->StartRoutine(r->Seconds(1.0f)); // started at t = 0
    // One second is 60 steps of 1/60, so the resume falls in frame 60, and the extra step shows
    // that it happens once.
    Step(61);
    EXPECT_EQ(r->resumes, (std::vector<std::uint64_t>{60}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    r->StartRoutine(r->Parent());
    EXPECT_FALSE(r->childDone);
    // 0.1 s is 6 steps of 1/60. The parent goes on in frame 6 as well, the one in which its child
    // ends.
    Step(6);
    EXPECT_TRUE(r->childDone);
    EXPECT_TRUE(r->parentDone);
    EXPECT_EQ(r->resumes, (std::vector<std::uint64_t>{6}));

    r->parentDone = false;
    r->StartRoutine(r->AwaitsImmediate()); // first step runs inside the start
    EXPECT_TRUE(r->parentDone);
}

TEST_F(RoutineTest, HidingKillsRoutinesAndRunsTheirDestructors) {
    r->StartRoutine(r->FiveFrames());
    r->StartRoutine(r->Seconds(10));
    EXPECT_EQ(r->alive, 2);
    r->Owner().SetActive(false);
    EXPECT_EQ(r->alive, 0);
    EXPECT_EQ(engine.Routines().Count(), 0u);
    EXPECT_TRUE(r->StartRoutine(r->FiveFrames()).IsNull()) << "refused while hidden";
    EXPECT_EQ(r->alive, 0);
}

TEST_F(RoutineTest, AWaiterOfAKilledRoutineIsReleased) {
    RoutineId parent = r->StartRoutine(r->Parent());
    ASSERT_FALSE(parent.IsNull());
    // Kill the child only: the parent goes on in the next pass.
    RoutineId child{};
    // Starting the parent returns only the parent's id, so the child is found by trying {0, 1} to
    // {3, 1} and taking the running one that is not the parent.
    for (std::uint32_t i = 0; i < 4; ++i)
        if (RoutineId id{i, 1}; engine.Routines().IsRunning(id) && !(id == parent)) child = id;
    ASSERT_FALSE(child.IsNull());
    engine.Routines().Stop(child);
    Step();
    // The child was stopped inside its wait and never reached its last line, yet the parent went
    // on past the await.
    EXPECT_FALSE(r->childDone);
    EXPECT_TRUE(r->parentDone);
}

TEST_F(RoutineTest, DestroyingTheOwnerKillsItsRoutines) {
    r->StartRoutine(r->Seconds(5));
    r->Owner().Destroy();
    EXPECT_EQ(r->alive, 1) << "destroy takes effect at the end of the frame";
    const int* alive = &r->alive;
    (void)alive;
    Step();
    // Only the engine is asked here: the owner is destroyed at the end of that step, so `r` must
    // no longer be read.
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

} // namespace

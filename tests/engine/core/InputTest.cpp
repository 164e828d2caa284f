/*
 * Checks how queued pointer and key events turn into the state a frame sees. Events wait in the
 * queue until BeginFrame, which applies them in order and clears the downs and ups of the frame
 * before. The hold and the position carry over from frame to frame. The static Input functions
 * read the same state from the current engine.
 */
#include "engine/core/Input.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Seen {
    bool down, up, held;
    Vec2 at;
};

// Begins a new frame and takes its pointer state, so each call uses up the events queued since the
// last one.
Seen Frame(InputState& input) {
    input.BeginFrame();
    return {input.PointerWentDown(), input.PointerWentUp(), input.PointerHeld(),
            input.PointerPosition()};
}

void ExpectSeen(const Seen& s, bool down, bool up, bool held, Vec2 at, const char* what) {
    EXPECT_EQ(s.down, down) << what;
    EXPECT_EQ(s.up, up) << what;
    EXPECT_EQ(s.held, held) << what;
    EXPECT_EQ(s.at.x, at.x) << what;
    EXPECT_EQ(s.at.y, at.y) << what;
}

TEST(InputState, APressIsSeenForOneFrameAndTheHoldUntilTheRelease) {
    InputState input;
    input.QueuePointerDown({10, 20});
    EXPECT_FALSE(input.PointerWentDown()) << "queued events wait for the next frame";
    ExpectSeen(Frame(input), true, false, true, {10, 20}, "frame of the press");
    ExpectSeen(Frame(input), false, false, true, {10, 20}, "a quiet frame");
    input.QueuePointerMove({15, 25});
    input.QueuePointerMove({30, 40});
    ExpectSeen(Frame(input), false, false, true, {30, 40}, "moves: the last one counts");
    input.QueuePointerUp({35, 45});
    ExpectSeen(Frame(input), false, true, false, {35, 45}, "frame of the release");
    ExpectSeen(Frame(input), false, false, false, {35, 45}, "after: the place stays");
}

// Down and up are noted separately and do not cancel each other, so a quick tap is not lost.
// Whether the pointer is held follows from the last event: false after down then up, true after up
// then down.
TEST(InputState, ATapInsideOneFrameIsBothADownAndAnUp) {
    InputState quick;
    quick.QueuePointerDown({1, 2});
    quick.QueuePointerUp({3, 4});
    ExpectSeen(Frame(quick), true, true, false, {3, 4}, "down then up");

    InputState again; // a release and the next press between two frames
    again.QueuePointerDown({1, 1});
    Frame(again);
    again.QueuePointerUp({2, 2});
    again.QueuePointerDown({5, 6});
    ExpectSeen(Frame(again), true, true, true, {5, 6}, "up then down");
}

TEST(InputState, KeysGoDownForTheFrameAfterTheyCame) {
    InputState input;
    input.QueueKeyDown(Key::Escape);
    input.QueueKeyDown(Key::Space);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyWentDown(Key::Escape));
    EXPECT_TRUE(input.KeyWentDown(Key::Space));
    EXPECT_FALSE(input.KeyWentDown(Key::Enter));
    EXPECT_FALSE(input.PointerWentDown()) << "a key is not a press";
    input.BeginFrame();
    EXPECT_FALSE(input.KeyWentDown(Key::Escape));
    EXPECT_FALSE(input.KeyWentDown(Key::Space));
}

TEST(Input, ReadsTheCurrentEnginesStateAndNothingWithoutOne) {
    EXPECT_FALSE(Input::PointerWentDown());
    EXPECT_FALSE(Input::KeyWentDown(Key::Escape));
    // Without an engine the position reads as zero instead of failing.
    EXPECT_EQ(Input::PointerPosition().x, 0.0f);
    {
        Engine engine;
        engine.GetInput().QueuePointerDown({7, 8});
        engine.GetInput().QueueKeyDown(Key::W);
        engine.GetInput().BeginFrame();
        EXPECT_TRUE(Input::PointerWentDown());
        EXPECT_TRUE(Input::PointerHeld());
        EXPECT_TRUE(Input::KeyWentDown(Key::W));
        EXPECT_EQ(Input::PointerPosition().y, 8.0f);
    }
    // The press was not released before its engine went, yet the hold is gone with it.
    EXPECT_FALSE(Input::PointerHeld());
}

} // namespace
} // namespace engine

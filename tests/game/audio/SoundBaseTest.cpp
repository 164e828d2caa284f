/*
 * Checks the limit on overlapping sounds in SoundBase, stepping frames of 1/60 s to reach the
 * moments when its count falls.
 */
#include "game/audio/SoundBase.h"

#include "tests/game/audio/AudioPlayersFixture.h"

using namespace engine;
using namespace game_audio_test;

namespace {

TEST_F(AudioPlayersTest, FourLimitedSoundsPlayAndTheCountFallsEveryTenthOfASecond) {
    Start();
    Step(); // start-up at t = 1/60; the count falls at 7/60, 13/60, ...
    int played = 0;
    for (int i = 0; i < 5; ++i)
        played += Limited();
    // The fifth request finds the count at 4 and is refused.
    EXPECT_EQ(played, 4);
    // Five frames reach 6/60, one short of the first decrement.
    Step(5);
    EXPECT_FALSE(Limited()) << "no decrement yet";
    Step();
    EXPECT_TRUE(Limited());
    EXPECT_FALSE(Limited());
    for (const auto& r : mixer.History())
        EXPECT_TRUE(r.oneShot);
}

TEST_F(AudioPlayersTest, UnlimitedSoundsAlwaysPlayAndRaiseTheCount) {
    Start();
    Step();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Limited());
    sounds->PlayOneShot(sounds->click, false);
    sounds->PlayOneShot(sounds->click, false);
    EXPECT_EQ(mixer.PlayCount(), 6u);
    // The count is 6: three decrements bring it under the limit.
    Step(6);
    // The count goes 6 to 5 here, then 4, which is still refused, then 3.
    EXPECT_FALSE(Limited());
    Step(6);
    EXPECT_FALSE(Limited());
    Step(6);
    EXPECT_TRUE(Limited());
}

} // namespace

// The built-in player on the whole start scene, headless, as glimmet --autoplay runs it.
#include "game/player/AutoPlayer.h"

#include "tests/game/scene/SceneFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The whole start scene on a fresh data directory, as the scene tests build it.
using AutoPlayerTest = SceneTest;

// Accepts a win or a loss, since the outcome depends on play, and checks that the result, the
// board, the level's record and the window shown agree.
TEST_F(AutoPlayerTest, PlaysLevelTwoToItsResultWindow) {
    GodScript& god = *GodScript::Instance;
    Map& two = god.Levels()[1];
    two.Locked = false; // as a won level 1 leaves it
    AutoPlayer player(runner->GetEngine(), 2, 2);
    std::vector<LevelResult> told;
    player.OnResult = [&](const LevelResult& r) { told.push_back(r); };
    // Three times the level's frames at 60 a second, plus 600 for the menus: a 60 second level
    // gives 11400. A player that gets stuck thus ends the test instead of hanging it.
    const auto limit = static_cast<std::int64_t>(two.LimitTime * 60) * 3 + 600;
    PlayHeadless(*runner, player, limit);

    ASSERT_TRUE(player.Finished());
    EXPECT_FALSE(player.Failed()) << player.Failure();
    ASSERT_FALSE(told.empty());
    const LevelResult& r = told.front();
    EXPECT_EQ(r.level, 2);
    // Reached through the menus: one level start counted, the level's whole time played.
    EXPECT_GE(god.StartCountValue, 1);
    // The count may run under two seconds past the level's time: for 60 seconds, 3600 to 3719
    // frames pass.
    EXPECT_GE(r.frames, static_cast<std::int64_t>(two.LimitTime * 60));
    EXPECT_LT(r.frames, static_cast<std::int64_t>(two.LimitTime * 60) + 120);
    // Rules out a run that merely let the clock run down.
    EXPECT_GT(player.ChainsPlayed(), 10);
    EXPECT_EQ(r.score, GlimmetScript::Instance->CurrentScore());
    if (r.won) {
        EXPECT_TRUE(Shown(god.MenuWin));
        EXPECT_TRUE(two.Win);
        EXPECT_EQ(two.HightScore, r.score);
        EXPECT_EQ(two.Stars, r.stars);
        EXPECT_GE(r.score, two.TargetScore);
    } else {
        EXPECT_TRUE(Shown(god.MenuGameOver));
        EXPECT_LT(r.score, two.TargetScore);
    }
    EXPECT_EQ(FormatResult(r), "level=2 won=" + std::string(r.won ? "true" : "false") + " score=" +
                                   std::to_string(r.score) + " stars=" + std::to_string(r.stars) +
                                   " frames=" + std::to_string(r.frames));
}

// The window demo: one level after the other up to the last asked for, then the main menu.
TEST_F(AutoPlayerTest, TheDemoGoesOnLevelByLevelAndEndsOnTheMainMenu) {
    GodScript& god = *GodScript::Instance;
    // Indexes 1 and 2 are levels 2 and 3, as the list starts at level 1.
    for (int i = 1; i <= 2; ++i) {
        god.Levels()[static_cast<std::size_t>(i)].TargetScore = 100; // won surely, and quickly
        god.Levels()[static_cast<std::size_t>(i)].LimitTime = 8;
    }
    god.Levels()[0].Win = true;
    // Level 3 is not unlocked here; the player can go on to it only once winning level 2 has
    // opened it.
    god.Levels()[1].Locked = false;
    PlayerConfig config;
    config.menuAtEnd = true;
    AutoPlayer player(runner->GetEngine(), 2, 3, config);
    // Two levels of 8 seconds take 960 frames, which leaves most of the 3600 for menus and result
    // windows.
    PlayHeadless(*runner, player, 60 * 60);
    ASSERT_TRUE(player.Finished());
    EXPECT_FALSE(player.Failed()) << player.Failure();
    ASSERT_EQ(player.Results().size(), 2u);
    EXPECT_EQ(player.Results()[0].level, 2);
    EXPECT_EQ(player.Results()[1].level, 3);
    EXPECT_TRUE(Shown(god.MenuMain));
    EXPECT_FALSE(Shown(god.MenuWin));
    EXPECT_FALSE(Shown(god.Game));
}

// Level 3 is locked on a fresh start. A refusal counts as finished and failed at once, so a caller
// waiting for the end still gets one.
TEST_F(AutoPlayerTest, ALockedLevelIsNotStarted) {
    AutoPlayer player(runner->GetEngine(), 3, 4);
    PlayHeadless(*runner, player, 600);
    EXPECT_TRUE(player.Finished());
    EXPECT_TRUE(player.Failed());
    EXPECT_NE(player.Failure().find("level 3 is locked"), std::string::npos) << player.Failure();
    EXPECT_TRUE(player.Results().empty());
    EXPECT_FALSE(Shown(GodScript::Instance->Game));
}

TEST(LevelRangeTest, ReadsOneLevelOrARange) {
    struct Case {
        const char* text;
        bool ok;
        int first, last;
    };
    // In the rejected rows the two numbers are placeholders that the loop does not compare.
    const Case cases[] = {{"7", true, 7, 7},         {"1-10", true, 1, 10}, {"3-3", true, 3, 3},
                          {"0", false, 0, 0},        {"5-2", false, 0, 0},  {"1-", false, 0, 0},
                          {"-4", false, 0, 0},       {"x", false, 0, 0},    {"", false, 0, 0},
                          {"2-9999999", false, 0, 0}};
    for (const Case& c : cases) {
        // No accepted text yields -1, so finding it afterwards proves that a rejected range left
        // both outputs untouched.
        int first = -1, last = -1;
        EXPECT_EQ(ParseLevelRange(c.text, first, last), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ((std::pair{first, last}), (std::pair{c.first, c.last})) << c.text;
        else
            EXPECT_EQ((std::pair{first, last}), (std::pair{-1, -1})) << c.text;
    }
}

} // namespace

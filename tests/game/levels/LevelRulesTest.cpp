/*
 * Checks LevelRules::Problem, which returns an empty string for a list it accepts and otherwise a
 * sentence naming what is wrong. GameList builds a list that keeps the rules; the tests either
 * hand it over as it is or change some of its records and compare the exact message. The second
 * argument is the stored win level to compare with the list, -1 standing for none. The third
 * selects the debug build's looser view of wins.
 */
#include "game/levels/LevelRules.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

/// A list as the game writes it: levels 1..won won (stars and a score past the target), the next
/// one open, the rest locked. The drawn values vary over their allowed ranges.
std::vector<Map> GameList(int won, int count = LevelRules::LevelCount) {
    std::vector<Map> maps;
    for (int n = 1; n <= count; ++n) {
        Map& m = maps.emplace_back();
        m.Level = n;
        m.TargetScore = LevelRules::TargetScoreOf(n);
        m.LimitTime = LevelRules::LimitTimeOf(n);
        // The offsets 0, 3 and 5 stay distinct modulo 8, so no colour repeats within a level:
        // level 5 gets 5, 0 and 2.
        m.Fruits = LevelRules::ColourSet({n % 8, (n + 3) % 8, (n + 5) % 8});
        // Past level 21 the ice count runs over 4 to 6. Level 100 gets 5, and the damage table's 7
        // for it lies just above that range.
        m.Freeze = n <= 21 ? LevelRules::FixedFreezeOf(n) : 4 + n % 3;
        // The bomb count changes its range after level 16, from 0 or 1 to 1 or 2. The damage table
        // tests both sides of that border: 2 on level 16 and 0 on level 17 would each fit only the
        // other side.
        m.Power1 = n <= 16 ? n % 2 : 1 + n % 2;
        // The stripe count moves at the same border, from 0 or 1 to 2 through 4. Level 40 gets 3,
        // so the 5 in the damage table is one too many.
        m.Power2 = n <= 16 ? (n + 1) % 2 : 2 + n % 3;
        m.Win = n <= won;
        // With won = 3, level 4 is open and level 5 is the first one locked. With won = 500
        // nothing is locked.
        m.Locked = n > won + 1;
        m.Stars = m.Win ? 1 + n % 3 : 0;
        m.HightScore = m.Win ? m.TargetScore + n : 0;
    }
    return maps;
}

// Takes the level number, counted from 1, and does no range check. The reference points into the
// vector, so it must not be kept across a change of the vector's size.
Map& Level(std::vector<Map>& maps, int n) {
    return maps[static_cast<std::size_t>(n - 1)];
}

TEST(LevelRules, ListsAsTheGameWritesThemPass) {
    struct Case {
        const char* what;
        int won, count, maxWinLevel;
    };
    // The stored win may be one ahead of the list, as with 3 won and 4 stored, but not two: the
    // next test has 5 stored refused. A list of 501 passes, while 499 is too short.
    const Case cases[] = {
        {"first run", 0, 500, -1},
        {"first run, nothing won stored", 0, 500, 0},
        {"three won, stored", 3, 500, 3},
        {"saved before the stored win (the next save is pending)", 3, 500, 4},
        {"every level won", 500, 500, 500},
        {"a longer list", 2, 501, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelRules::Problem(GameList(c.won, c.count), c.maxWinLevel, false), "")
            << c.what;
}

TEST(LevelRules, EachBreakIsNamed) {
    struct Case {
        const char* what;
        std::function<void(std::vector<Map>&)> damage;
        std::string problem;
        // Rows that leave this out bring no stored win into play, so their message comes from the
        // damage alone.
        int maxWinLevel = -1;
    };
    // GameList(3): levels 1 to 3 won, 4 open, 5 on locked.
    const Case cases[] = {
        {"a record short", [](auto& m) { m.pop_back(); }, "it holds 499 levels, not 500"},
        {"records out of order", [](auto& m) { std::swap(Level(m, 7), Level(m, 8)); },
         "record 7 is level 8"},
        {"target score", [](auto& m) { Level(m, 30).TargetScore += 1; },
         "level 30 has another target score"},
        {"time limit", [](auto& m) { Level(m, 2).LimitTime += 0.5f; },
         "level 2 has another time limit"},
        {"ice of a level from the table", [](auto& m) { Level(m, 9).Freeze = 2; },
         "level 9 has another ice count"},
        {"ice of a drawn level", [](auto& m) { Level(m, 100).Freeze = 7; },
         "level 100 has another ice count"},
        {"bombs of an early level", [](auto& m) { Level(m, 16).Power1 = 2; },
         "level 16 has another bomb count"},
        {"bombs of a later level", [](auto& m) { Level(m, 17).Power1 = 0; },
         "level 17 has another bomb count"},
        {"stripes", [](auto& m) { Level(m, 40).Power2 = 5; }, "level 40 has another stripe count"},
        {"crosses", [](auto& m) { Level(m, 40).Power3 = 1; }, "level 40 has crosses"},
        {"a colour twice", [](auto& m) { Level(m, 5).Fruits[1] = Level(m, 5).Fruits[0]; },
         "level 5 has colours the game does not draw"},
        {"a colour outside the pool", [](auto& m) { Level(m, 5).Fruits[4] = 9; },
         "level 5 has colours the game does not draw"},
        {"a won level without stars", [](auto& m) { Level(m, 2).Stars = 0; },
         "level 2 is won without its unlock, stars or score"},
        {"a won level with four stars", [](auto& m) { Level(m, 2).Stars = 4; },
         "level 2 is won without its unlock, stars or score"},
        {"a won level below its target",
         [](auto& m) { Level(m, 3).HightScore = Level(m, 3).TargetScore - 1; },
         "level 3 is won without its unlock, stars or score"},
        {"a won level locked", [](auto& m) { Level(m, 1).Locked = true; },
         "level 1 is won without its unlock, stars or score"},
        {"a win after an unwon level", [](auto& m) { Level(m, 5).Win = true; },
         "level 5 is won after an unwon level"},
        {"stars on an unwon level", [](auto& m) { Level(m, 4).Stars = 1; },
         "level 4 has stars or a score unwon"},
        {"a score on an unwon level", [](auto& m) { Level(m, 9).HightScore = 10; },
         "level 9 has stars or a score unwon"},
        {"the next level locked", [](auto& m) { Level(m, 4).Locked = true; }, "level 4 is locked"},
        {"a later level open", [](auto& m) { Level(m, 6).Locked = false; }, "level 6 is open"},
        {"fewer wins than stored", [](auto&) {}, "3 levels are won, and level 5 was", 5},
    };
    for (const Case& c : cases) {
        // A new list for each row keeps the damage of one row out of the next.
        auto maps = GameList(3);
        c.damage(maps);
        EXPECT_EQ(LevelRules::Problem(maps, c.maxWinLevel, false), c.problem) << c.what;
    }
}

TEST(LevelRules, ADebugBuildAllowsItsKeyMarkedWinsAndNoStoredCount) {
    // Stars and unlocks stay as a real win has them, so the lowered score is the only departure
    // from the rules.
    auto marked = GameList(500);
    for (Map& m : marked)
        m.HightScore = 100; // the debug key's mark: every level won, best score 100
    EXPECT_EQ(LevelRules::Problem(marked, 500, true), "");
    EXPECT_EQ(LevelRules::Problem(marked, 500, false),
              "level 1 is won without its unlock, stars or score");

    // Three wins against a stored 9 pass with the debug flag, whereas 3 against 5 is refused
    // without it.
    EXPECT_EQ(LevelRules::Problem(GameList(3), 9, true), "");
    // Everything else still counts in a debug build.
    auto unwonScore = GameList(3);
    // The allowance is for won levels only: the same score of 100 on the open, unwon level 4 is
    // still refused.
    Level(unwonScore, 4).HightScore = 100;
    EXPECT_EQ(LevelRules::Problem(unwonScore, -1, true), "level 4 has stars or a score unwon");
}

} // namespace

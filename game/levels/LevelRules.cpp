/*
 * Derives what a level must hold from its number and checks a whole list against it. Problem
 * counts the unbroken run of wins at the front, then visits the records in order. FixedProblem
 * compares the generated values of each, and the win count decides which progress the record may
 * show. The first mismatch ends the check and comes back as text.
 */
#include "game/levels/LevelRules.h"

#include <algorithm>

namespace LevelRules {
namespace {

// Target score and ice count of levels 1 to 21.
constexpr std::array<int, 21> kTargetScores = {1500, 1600, 1700, 1800, 2000, 2200, 2300,
                                               2600, 2900, 3000, 3200, 3300, 3600, 3800,
                                               4000, 4200, 4300, 4400, 4500, 4600, 4700};
constexpr std::array<int, 21> kFreezes = {1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3,
                                          3, 3, 3, 4, 4, 4, 4, 4, 4, 4};

// Every colour set the generator can draw (at most 56, one per exclusion).
const std::vector<InlineVector<std::int32_t, 7>>& ColourSets() {
    // Built on the first call and shared afterwards. Taking a < b < c visits each choice of three
    // positions once, 8 * 7 * 6 / 6 = 56 in all; their order does not matter to ColourSet.
    static const auto sets = [] {
        std::vector<InlineVector<std::int32_t, 7>> all;
        for (int a = 0; a < 8; ++a)
            for (int b = a + 1; b < 8; ++b)
                for (int c = b + 1; c < 8; ++c) {
                    const auto s = ColourSet({a, b, c});
                    // Different exclusions can give the same colours: {4, 5, 6} and {4, 5, 7} both
                    // lead to 1 2 3 4 6.
                    if (std::find(all.begin(), all.end(), s) == all.end()) all.push_back(s);
                }
        return all;
    }();
    return sets;
}

bool Within(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

std::string OfLevel(int n, const std::string& what) {
    return "level " + std::to_string(n) + " " + what;
}

// The generated values of level n (what no play changes).
std::string FixedProblem(const Map& m, int n) {
    if (m.TargetScore != TargetScoreOf(n)) return OfLevel(n, "has another target score");
    if (m.LimitTime != LimitTimeOf(n)) return OfLevel(n, "has another time limit");
    // From level 22 on the count is drawn at random, so only its range can be checked. The test on
    // n also keeps FixedFreezeOf inside its table.
    if (n <= 21 ? m.Freeze != FixedFreezeOf(n) : !Within(m.Freeze, 4, 6))
        return OfLevel(n, "has another ice count");
    if (n <= 16 ? !Within(m.Power1, 0, 1) : !Within(m.Power1, 1, 2))
        return OfLevel(n, "has another bomb count");
    if (n <= 16 ? !Within(m.Power2, 0, 1) : !Within(m.Power2, 2, 4))
        return OfLevel(n, "has another stripe count");
    if (m.Power3 != 0) return OfLevel(n, "has crosses");
    const auto& sets = ColourSets();
    if (std::find(sets.begin(), sets.end(), m.Fruits) == sets.end())
        return OfLevel(n, "has colours the game does not draw");
    return {};
}

} // namespace

int TargetScoreOf(int level) {
    // Levels start at 1. The formula carries on from the table in steps of 100: level 21 has 4700,
    // level 22 has 2600 + 2200 = 4800.
    return level <= 21 ? kTargetScores[static_cast<std::size_t>(level - 1)] : 2600 + 100 * level;
}

// Level 1 gets 61 seconds and each later level two more, so level 500 gets 1059.
float LimitTimeOf(int level) {
    return static_cast<float>(61 + 2 * (level - 1));
}

// The level must be 1 to 21, as it indexes the table directly.
int FixedFreezeOf(int level) {
    return kFreezes[static_cast<std::size_t>(level - 1)];
}

InlineVector<std::int32_t, 7> ColourSet(const std::array<int, 3>& excluded) {
    auto isExcluded = [&](int position) {
        return std::find(excluded.begin(), excluded.end(), position) != excluded.end();
    };
    InlineVector<std::int32_t, 7> fruits(7, 0);
    int cursor = 0;
    // With {0, 1, 2} excluded, the cursor steps from 0 to 1 and takes colour 2, then from 2 to 3
    // and takes colour 4, then takes 5, 6 and 7. Colour 2 gets in although its position is
    // excluded. Three exclusions allow at most three skips, so the cursor stays within 7.
    for (int slot = 0; slot < 5; ++slot) {
        if (isExcluded(cursor)) ++cursor; // once: the next position is not tested again
        fruits[slot] = cursor + 1;        // the pool holds colour p + 1 at position p
        ++cursor;
    }
    return fruits;
}

std::string Problem(const std::vector<Map>& maps, int maxWinLevel, bool debugBuild) {
    if (maps.size() < static_cast<std::size_t>(LevelCount))
        return "it holds " + std::to_string(maps.size()) + " levels, not " +
               std::to_string(LevelCount);
    // Levels past 2^24 cannot be counted in the time limit's float; no such list is written.
    if (maps.size() > (1u << 24)) return "it holds too many levels";
    // The number of wins before the first unwon level; it is also the index of the one level that
    // should be open.
    std::size_t won = 0;
    while (won < maps.size() && maps[won].Win)
        ++won;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const Map& m = maps[i];
        const int n = static_cast<int>(i + 1);
        if (m.Level != n)
            return "record " + std::to_string(n) + " is level " + std::to_string(m.Level);
        if (std::string p = FixedProblem(m, n); !p.empty()) return p;
        if (i < won) {
            // A win needs the target, and gives one to three stars.
            const bool keyMarked = debugBuild && m.HightScore >= 1;
            if (m.Locked || !Within(m.Stars, 1, 3) || (m.HightScore < m.TargetScore && !keyMarked))
                return OfLevel(n, "is won without its unlock, stars or score");
        } else {
            // The record at index won is unwon by definition, so this can only fire further on,
            // where a win follows a gap.
            if (m.Win) return OfLevel(n, "is won after an unwon level");
            if (m.Stars != 0 || m.HightScore != 0) return OfLevel(n, "has stars or a score unwon");
            // With three wins, index 3 (level 4) must be open and index 4 onwards locked.
            if (m.Locked != (i > won)) return OfLevel(n, m.Locked ? "is locked" : "is open");
        }
    }
    // The stored level may be one ahead of the list: with 8 stored, seven wins pass and six are
    // reported. A value of 0 or below skips the check.
    if (!debugBuild && maxWinLevel > 0 && static_cast<long long>(won) < maxWinLevel - 1LL)
        return std::to_string(won) + " levels are won, and level " + std::to_string(maxWinLevel) +
               " was";
    return {};
}

} // namespace LevelRules

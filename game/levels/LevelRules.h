#pragma once
// What the game itself writes into a level list: the values it generates for level n, and the
// shape its progress takes. A list that breaks these was damaged (or made elsewhere).
#include "game/levels/Map.h"

#include <array>
#include <string>
#include <vector>

namespace LevelRules {

inline constexpr int LevelCount = 500;

int TargetScoreOf(int level);
float LimitTimeOf(int level);
/// Ice count of levels 1 to 21 (from a table); later levels draw 4, 5 or 6.
int FixedFreezeOf(int level);

/// The colours of one level: the pool 1..8 without the colours at three excluded positions
/// (0 to 7), taken by a cursor that skips at most one excluded position per slot, then two
/// zeros.
InlineVector<std::int32_t, 7> ColourSet(const std::array<int, 3>& excluded);

/// Empty when the list is what the game writes: at least 500 records in level order, each with
/// its level's generated values, and progress that is a prefix (levels 1..k won, k + 1 open, the
/// rest locked) with stars and a best score for each won level. With maxWinLevel >= 0 (the
/// stored highest won level) k is at least maxWinLevel - 1: the list is saved after it. A debug
/// build's key that marks every level won (best score 100) is allowed there. Otherwise the
/// first problem found.
std::string Problem(const std::vector<Map>& maps, int maxWinLevel, bool debugBuild);

} // namespace LevelRules

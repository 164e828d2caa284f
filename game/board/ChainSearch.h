#pragma once
// The built-in player's chain search over a snapshot of the board: which same-colour path
// (diagonals count) to draw for the most points, counted as the board counts a release.
#include "game/board/boosterItemTypes.h"

#include <array>
#include <cstdint>
#include <vector>

struct BoardCell {
    int color = 0; // 0: no item
    boosterItemTypes type = boosterItemTypes::None;
    bool usable = false; // settled and safe to touch
};

/// [column][row], row 0 at the bottom, like the board's grid.
using BoardGrid = std::array<std::array<BoardCell, 7>, 7>;

struct CellPos {
    int x = 0;
    int y = 0;
    bool operator==(const CellPos&) const = default;
};

struct ChainPlan {
    std::vector<CellPos> cells; // empty: nothing worth drawing
    int score = 0;              // what the release adds (it may be negative for a pair)
};

struct SearchLimits {
    /// Path extensions tried in one search, over all starts; the search is deterministic.
    int maxExpansions = 40'000;
    int maxLength = 20;
};

/// Points a release of `chain` earns on `grid`: per-item value by length, double hits of chain
/// items already blasted, ice that only breaks, blasts of specials, and the long-chain bonus.
/// A chain the board would not destroy (one item, or two of which one is special or ice)
/// scores 0.
int ChainScore(const BoardGrid& grid, const std::vector<CellPos>& chain);

/// The bonus of a chain of `length` (100, 200 or 300 from 6, 9 and 12 items, else 0) and the
/// kind of booster it makes (None below 6; StripeHorizontal stands for either stripe).
int ChainBonus(std::size_t length);
boosterItemTypes ChainBooster(std::size_t length);

/// The best chain over usable cells: the highest score, then the longer one. A pair of plain
/// items (a paid reshuffle) is returned only when no chain of three exists.
ChainPlan FindBestChain(const BoardGrid& grid, const SearchLimits& limits = {});

#pragma once
// The board as a player sees it, for the built-in player, the idle hint and the chain preview.
#include "game/board/ChainSearch.h"

class GlimmetScript;

/// Colours, kinds and cells of the items (the items' X and Y, which decide what neighbours
/// are; a refill can drop an item below one of a higher row, so the picture of a column may
/// not match its rows). False while anything moves, is being destroyed, overlaps or a cell is
/// empty; colours and kinds are filled in either way, the usable marks wholly only on true.
bool ReadBoard(const GlimmetScript& board, BoardGrid& grid);
/// ReadBoard's answer, sooner while the board is not at rest: the grid is then not wholly
/// filled. For callers that use the grid only when the answer is true.
bool ReadRestingBoard(const GlimmetScript& board, BoardGrid& grid);

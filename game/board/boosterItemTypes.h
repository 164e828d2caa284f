#pragma once

/// Item kinds of the board.
enum class boosterItemTypes : int {
    None = 0,
    Freeze = 1, // ice: the first destruction only breaks the ice
    StripeHorizontal = 2,
    StripeVertical = 3,
    Bomb = 4,
    Cross = 5,
};

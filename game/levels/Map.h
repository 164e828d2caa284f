#pragma once
// One level: its fixed parameters and the player's progress on it. The members, in this order,
// are exactly what the level list file stores for each level.
#include "game/levels/InlineVector.h"

#include <cstdint>

class Map {
public:
    /// Every number 0, both flags false, five colours of 0. Inline: the level list builds 500.
    Map()
        : Level(0), TargetScore(0), LimitTime(0.0f), Fruits(5, 0), Freeze(0), Power1(0), Power2(0),
          Power3(0), Stars(0), Locked(false), Win(false), HightScore(0) {}

    std::int32_t Level;       ///< 1-based; equals the record's position in the level list + 1
    std::int32_t TargetScore; ///< score to reach before the time runs out
    float LimitTime;          ///< seconds
    /// Colours in play (identifiers 1 to 8); the board draws from entries 0 to 4. Generated
    /// levels carry 7 entries, which fit without a heap allocation.
    InlineVector<std::int32_t, 7> Fruits;
    std::int32_t Freeze; ///< ice items placed at the start
    std::int32_t Power1; ///< bombs placed at the start
    std::int32_t Power2; ///< stripes placed at the start
    std::int32_t Power3; ///< crosses placed at the start
    std::int32_t Stars;  ///< best rating reached, 0 to 3
    bool Locked;
    bool Win;
    std::int32_t HightScore; ///< best score of a won run
};

/*
 * Builds a blank level record, unlocked and unwon, with five zero colours.
 */
#include "game/levels/Map.h"

Map::Map()
    : Level(0), TargetScore(0), LimitTime(0.0f), Fruits(5, 0), Freeze(0), Power1(0), Power2(0),
      Power3(0), Stars(0), Locked(false), Win(false), HightScore(0) {}

/*
 * Checks the values a new Map starts with.
 */
#include "game/levels/Map.h"

#include <gtest/gtest.h>

// The default Fruits hold five entries, although the inline room is for seven.
TEST(Map, NewRecordIsLevelZeroWithFiveZeroColoursNeitherLockedNorWon) {
    const Map m;
    EXPECT_EQ(m.Level, 0);
    EXPECT_EQ(m.TargetScore, 0);
    EXPECT_EQ(m.LimitTime, 0.0f);
    EXPECT_EQ(m.Fruits, (InlineVector<std::int32_t, 7>{0, 0, 0, 0, 0}));
    EXPECT_EQ(m.Freeze + m.Power1 + m.Power2 + m.Power3 + m.Stars + m.HightScore, 0);
    EXPECT_FALSE(m.Locked);
    EXPECT_FALSE(m.Win);
}

// Writing to one record must leave another's Fruits alone.
TEST(Map, EachRecordOwnsItsColours) {
    Map a;
    const Map b;
    a.Fruits[0] = 3;
    EXPECT_EQ(b.Fruits[0], 0);
}

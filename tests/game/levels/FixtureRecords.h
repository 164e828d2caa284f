/*
 * Derives every field from the level number by fixed arithmetic, so two lists built with the same
 * count hold equal records, and compares lists in order once their sizes agree.
 */
#pragma once
// The records the fixture program (tools/nrbf-fixtures) puts in its lists, and record equality.
#include "game/levels/Map.h"

#include <cstring>
#include <vector>

inline Map FixtureRecord(int i) {
    Map m;
    m.Level = i;
    m.TargetScore = 1000 + 100 * i;
    m.LimitTime = 61.0f + 2.0f * static_cast<float>(i - 1) + 0.25f;
    // Seven slots, the first five filled with values from 1 to 8 and the last two left at 0: level
    // 6 gives 7, 8, 1, 2, 3, 0, 0.
    m.Fruits.assign(7, 0);
    for (int k = 0; k < 5; ++k)
        m.Fruits[k] = (i + k) % 8 + 1;
    m.Freeze = i % 7;
    m.Power1 = i % 3;
    m.Power2 = i % 5;
    m.Power3 = i % 2;
    m.Stars = i % 4;
    // Levels 2, 4 and 5 are locked while 3 and 6 are won, so progress here has gaps.
    m.Locked = i > 1 && i % 3 != 0;
    m.Win = i % 3 == 0;
    m.HightScore = i * 37;
    return m;
}

inline std::vector<Map> FixtureRecords(int count) {
    std::vector<Map> maps;
    for (int i = 1; i <= count; ++i)
        maps.push_back(FixtureRecord(i));
    return maps;
}

// Field by field; LimitTime by its bits, so that NaNs compare too.
inline bool SameRecord(const Map& a, const Map& b) {
    return a.Level == b.Level && a.TargetScore == b.TargetScore &&
           std::memcmp(&a.LimitTime, &b.LimitTime, sizeof(float)) == 0 && a.Fruits == b.Fruits &&
           a.Freeze == b.Freeze && a.Power1 == b.Power1 && a.Power2 == b.Power2 &&
           a.Power3 == b.Power3 && a.Stars == b.Stars && a.Locked == b.Locked && a.Win == b.Win &&
           a.HightScore == b.HightScore;
}

inline bool SameRecords(const std::vector<Map>& a, const std::vector<Map>& b) {
    // Sizes go first, because the loop indexes b by the size of a.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameRecord(a[i], b[i])) return false;
    return true;
}

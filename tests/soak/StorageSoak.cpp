// The long storage checks: bit flips on a level file with 30 won levels (every bit of the first
// 600 bytes and 3,000 anywhere) and on the preferences (every bit), each with the check record
// and without it (as a file of an older version is judged: by its rules alone).
#include "tests/game/levels/BitFlips.h"

#include <gtest/gtest.h>

TEST(StorageSoak, LevelFileFlipsAreNeverTakenUnseen) {
    const bitflips::Tally rules = bitflips::FlipLevelFile(30, 600, 3000, false);
    rules.Print("level file, rules alone");
    EXPECT_EQ(rules.resets + rules.shortened, 0);
    const bitflips::Tally t = bitflips::FlipLevelFile(30, 600, 3000, true);
    t.Print("level file, check record");
    EXPECT_EQ(t.flips, 600 * 8 + 3000);
    EXPECT_EQ(t.resets + t.shortened + t.changed, 0);
    EXPECT_EQ(t.backupLost, 0);
}

TEST(StorageSoak, PreferenceFlipsAreNeverTakenUnseen) {
    for (const bool record : {false, true}) {
        const bitflips::Tally t = bitflips::FlipPreferences(1u << 20, 3000, record);
        t.Print(record ? "preferences, check record" : "preferences, checksum alone");
        EXPECT_EQ(t.resets + t.shortened + t.changed, 0);
        EXPECT_EQ(t.backupLost, 0);
    }
}

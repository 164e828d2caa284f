// Single-bit damage to a level file with progress: every flip of the first 400 bytes and 2,000
// flips anywhere. A flip may cost the last win when the backup is used, but never silently: it
// never resets or shortens the progress, never changes a value unseen, and never takes the
// clean backup's place. The preferences' run is in tests/engine/storage; the long run is in the
// storage soak.
#include "tests/game/levels/BitFlips.h"

#include <gtest/gtest.h>

TEST(LevelFileBitFlips, NoFlipChangesTheProgressUnseen) {
    const bitflips::Tally t = bitflips::FlipLevelFile(300, 400, 2000, true);
    t.Print("level file");
    EXPECT_EQ(t.flips, 400 * 8 + 2000);
    EXPECT_EQ(t.resets, 0);
    EXPECT_EQ(t.shortened, 0);
    EXPECT_EQ(t.changed, 0);
    EXPECT_EQ(t.backupLost, 0);
}

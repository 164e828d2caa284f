// Single-bit damage to the preferences: every flip of the file. A flip may cost the last
// change when the backup is used, but never silently. The long run is in the storage soak.
#include "engine/storage/PreferenceStore.h"
#include "tests/engine/storage/BitFlips.h"

#include <gtest/gtest.h>

TEST(PreferenceBitFlips, NoFlipChangesASettingUnseen) {
    const bitflips::Tally t = bitflips::FlipPreferences(1u << 20, 0, true); // every bit
    t.Print("preferences");
    EXPECT_GT(t.flips, 8 * 100);
    EXPECT_EQ(t.resets + t.shortened + t.changed, 0);
    EXPECT_EQ(t.backupLost, 0);
}

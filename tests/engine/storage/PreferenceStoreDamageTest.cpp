// The preference file in odd states at start-up: what is damage is kept aside and the backup
// used; what cannot be read is left alone, and no save replaces it.
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PreferenceStore.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The text of a store holding one setting. The tests use it both to write files and as the
// expected content, so a file must match byte for byte, not just by value.
std::string StoreWith(int level) {
    PreferenceStore::Entries e;
    e["MaxWinLevel"] = level;
    return PreferenceStore::Serialize(e);
}

std::string Read(const fs::path& p) {
    std::string s;
    // A failed read marks the test as failed but does not stop it; the caller then compares
    // whatever was read.
    EXPECT_TRUE(ReadWholeFile(p, s));
    return s;
}

TEST(PreferenceStoreDamage, ATooLargeFileIsKeptAsideAndTheBackupUsedAndKept) {
    testing::TempFolder folder;
    ASSERT_TRUE(WriteFileAtomically(folder / "prefs.txt.bak", StoreWith(4)).ok);
    ASSERT_TRUE(WriteFileAtomically(folder / "prefs.txt", "").ok);
    // 1 << 30 bytes is 64 times the 16777216 named in the log message, so the size alone condemns
    // the file.
    fs::resize_file(folder / "prefs.txt", 1ull << 30); // sparse: never read whole
    // The capture is set up before the store, so that what the store logs while loading is seen.
    LogCapture log;
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.GetInt("MaxWinLevel"), 4);
    EXPECT_TRUE(log.Contains("more than 16777216"));
    ASSERT_EQ(folder.NamesStartingWith("prefs.txt.corrupt-").size(), 1u);
    // A value other than the backup's 4, so that the new file and the old backup can be told apart
    // after the save.
    store.SetInt("MaxWinLevel", 5);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Read(folder / "prefs.txt.bak"), StoreWith(4)); // the damaged file never became it
    // A second store on the same folder has to read the disk, so the 5 proves that the save
    // reached the file.
    EXPECT_EQ(PreferenceStore(folder.Path()).GetInt("MaxWinLevel"), 5);
}

TEST(PreferenceStoreDamage, AMissingFileWithABackupGetsTheBackup) {
    testing::TempFolder folder;
    ASSERT_TRUE(WriteFileAtomically(folder / "prefs.txt.bak", StoreWith(7)).ok);
    LogCapture log;
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.GetInt("MaxWinLevel"), 7);
    EXPECT_TRUE(log.Contains("restored 1 settings from the backup"));
    // Nothing was set since loading, yet this save must create prefs.txt: restored settings may
    // not be taken for already saved ones.
    ASSERT_TRUE(store.Save()); // written back
    EXPECT_EQ(Read(folder / "prefs.txt"), StoreWith(7));
}

TEST(PreferenceStoreDamage, ALinkIsNeitherFollowedNorReplaced) {
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a store");
        testing::TempFolder folder;
        // Each source has its own number: 3 in the backup, 9 behind the link, 4 for the unsaved
        // change. Whatever is read back tells where it came from.
        ASSERT_TRUE(WriteFileAtomically(folder / "prefs.txt.bak", StoreWith(3)).ok);
        if (!dangling) {
            ASSERT_TRUE(WriteFileAtomically(folder / "elsewhere.txt", StoreWith(9)).ok);
        }
        // The relative target is resolved from the link's own folder. A link can be made without
        // its target, which gives the dangling case.
        fs::create_symlink("elsewhere.txt", folder / "prefs.txt");
        LogCapture log;
        PreferenceStore store(folder.Path());
        EXPECT_EQ(store.GetInt("MaxWinLevel"), 3);
        EXPECT_EQ(log.Count("is a symbolic link; it is not followed"), 1);
        store.SetInt("MaxWinLevel", 4);
        // The refused save must leave all as it was: the link in place, nothing set aside, the
        // backup at 3 and the target at 9. The 4 stays in memory.
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(fs::is_symlink(folder / "prefs.txt"));
        EXPECT_TRUE(folder.NamesStartingWith("prefs.txt.corrupt-").empty());
        EXPECT_EQ(Read(folder / "prefs.txt.bak"), StoreWith(3));
        if (!dangling) {
            EXPECT_EQ(Read(folder / "elsewhere.txt"), StoreWith(9));
        }
    }
}

TEST(PreferenceStoreDamage, ABackupNameTakenByAFolderNeverStopsASave) {
    testing::TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.SetInt("MaxWinLevel", 1);
        ASSERT_TRUE(store.Save());
    }
    // Creating the folder would throw if prefs.txt.bak were already a file, so the first save must
    // not have left a backup. The inner folder keeps the outer one from being empty, so a plain
    // remove cannot clear it away.
    fs::create_directories(folder / "prefs.txt.bak/inner");
    LogCapture log;
    PreferenceStore store(folder.Path());
    // Three saves, each with an earlier prefs.txt that should become the backup. Each must succeed
    // all the same, while the message about the backup comes once for all three.
    for (int level = 2; level <= 4; ++level) {
        store.SetInt("MaxWinLevel", level);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(Read(folder / "prefs.txt"), StoreWith(level));
    }
    EXPECT_EQ(log.Count("the backup could not be kept"), 1);
    EXPECT_TRUE(fs::is_directory(folder / "prefs.txt.bak/inner"));
    EXPECT_TRUE(folder.NamesStartingWith("prefs.txt.tmp").empty());
    EXPECT_TRUE(folder.NamesStartingWith("prefs.txt.bak.tmp").empty());
}

} // namespace
} // namespace engine

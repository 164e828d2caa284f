/*
 * Checks the static Prefs calls, which pass settings on to a PreferenceStore registered with the
 * running engine. An engine has to exist before a store can be registered, and without a store
 * reads give the caller's default and writes are dropped. The store is registered by pointer and
 * stays the test's own, so the forwarding test unregisters it before it goes out of scope.
 */
#include "engine/storage/Prefs.h"

#include "TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Prefs, WithoutAStoreGivesDefaultsDropsChangesAndWarnsOnce) {
    Engine engine; // the store is the engine's; this one has none
    LogCapture log;
    // Eight calls follow without a store, and together they may log one line. The 5 set here must
    // not come back: the read below gets its own default, 7.
    Prefs::SetInt("MaxWinLevel", 5);
    Prefs::SetFloat("MusicVolume", 0.5f);
    Prefs::SetString("my_language", "En");
    EXPECT_EQ(Prefs::GetInt("MaxWinLevel", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("MusicVolume", 1.0f), 1.0f);
    EXPECT_EQ(Prefs::GetString("my_language", "Auto"), "Auto");
    EXPECT_FALSE(Prefs::HasKey("MaxWinLevel"));
    EXPECT_FALSE(Prefs::Save());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
}

// Without an engine there is nowhere for a store: it is refused (logged), and the calls answer
// as without one.
TEST(Prefs, WithoutAnEngineAStoreIsRefused) {
    testing::TempFolder folder;
    PreferenceStore store(folder.Path());
    LogCapture log;
    Prefs::SetCurrent(&store);
    EXPECT_TRUE(log.Contains("no engine"));
    EXPECT_EQ(Prefs::Current(), nullptr);
    // The 3 must be gone everywhere: the read gives the default 7, and the refused store has not
    // received the key either.
    Prefs::SetInt("gui493", 3);
    EXPECT_EQ(Prefs::GetInt("gui493", 7), 7);
    EXPECT_FALSE(store.HasKey("gui493"));
}

TEST(Prefs, ForwardsToTheCurrentStore) {
    Engine engine;
    testing::TempFolder folder;
    PreferenceStore store(folder.Path());
    Prefs::SetCurrent(&store);
    EXPECT_EQ(Prefs::Current(), &store);
    Prefs::SetInt("gui493", 3);
    Prefs::SetFloat("SoundVolume", 0.25f);
    Prefs::SetString("my_language", "Ru");
    EXPECT_EQ(store.GetInt("gui493"), 3);
    EXPECT_EQ(Prefs::GetFloat("SoundVolume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("my_language"), "Ru");
    EXPECT_TRUE(Prefs::HasKey("gui493"));
    // Saved before the deletions below, so the file holds all three settings while the store in
    // memory is emptied.
    EXPECT_TRUE(Prefs::Save());
    Prefs::DeleteKey("gui493");
    EXPECT_FALSE(store.HasKey("gui493"));
    Prefs::DeleteAll();
    EXPECT_TRUE(store.AllEntries().empty());
    Prefs::SetCurrent(nullptr);
    // A new store reads the file and still finds "Ru": neither deleting nor unregistering writes
    // to disk by itself.
    EXPECT_EQ(PreferenceStore(folder.Path()).GetString("my_language"), "Ru");
}

} // namespace
} // namespace engine

/*
 * Runs the level store on real files in a scratch data folder and checks both what it returns and
 * what it leaves on disk. GetLevels loads the list, falls back to the backup or generates levels,
 * and saves the outcome when it had to make, extend or recover it; SaveAllLevels moves the
 * previous file to .bak. Tests plant bytes with Spit before loading and read them back with Slurp
 * and MapListCodec, so the disk is judged without the class under test. A LogCapture is created
 * just before the call it watches, since an earlier first load logs a save of its own.
 */
#include "game/levels/FileUtils.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/levels/MapListCodec.h"
#include "tests/game/levels/FixtureRecords.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are. A missing file gives an empty string, the same as an
// empty file.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the folder first, because before the first save there is none. The stream is a temporary
// and closes at the end of its statement, so the bytes are written out before the next call reads
// them.
void Spit(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Files in the data folder whose name starts with the level file's and contains fragment.
std::vector<fs::path> Siblings(const fs::path& file, const std::string& fragment) {
    std::vector<fs::path> found;
    // The folder has to exist, or the iterator throws. Entries come in no fixed order, so callers
    // check the count before they use the first one.
    for (const auto& e : fs::directory_iterator(file.parent_path())) {
        const std::string name = e.path().filename().string();
        // rfind from position 0 can match at the start alone, which makes it a test for the
        // prefix.
        if (name.rfind(file.filename().string(), 0) == 0 &&
            name.find(fragment) != std::string::npos)
            found.push_back(e.path());
    }
    return found;
}

// Gives each test its own data folder, reached through the engine object, and a fixed random seed.
// Utils() builds a new FileUtils on each call, so calling it twice stands for two runs of the game
// that share nothing but the files.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int n = 0;
        // The process id keeps test processes running side by side apart, and the counter keeps
        // apart the SetUp calls within one process. Leftovers under the same name are removed
        // before use.
        _dir = fs::temp_directory_path() /
               ("glimmet-levels-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::remove_all(_dir);
        _host.SetDataPath(_dir);
        engine::Random::Source().Seed(42);
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path File() const { return _dir / "DataFile" / "MapDataBrelo2.dat"; }
    FileUtils Utils() const { return FileUtils("DataFile", "MapDataBrelo2.dat"); }

    engine::Engine _host; // holds the data folder
    fs::path _dir;
};

} // namespace

TEST_F(FileUtilsTest, PathIsDataDirFolderAndFileJoinedBySlashes) {
    EXPECT_EQ(Utils().Path(), _dir.string() + "/DataFile/MapDataBrelo2.dat");
}

// Covers the whole path of a run without files: generate 500 levels, save them once and return the
// same list.
TEST_F(FileUtilsTest, FirstRunGeneratesSavesAndLogs) {
    engine::LogCapture log;
    const std::vector<Map> maps = Utils().GetLevels();
    ASSERT_EQ(maps.size(), 500u);
    EXPECT_TRUE(log.Contains("=== FileUtils === nothing to load ==="));
    EXPECT_EQ(log.Count("=== FileUtils === SaveAllLevels ==="), 1);
    ASSERT_TRUE(fs::exists(File()));

    // The times fit 59 + 2 * level: 61 for level 1, 103 for level 22 and 1059 for level 500.
    // Levels 21 and 22 stand on either side of the point where the ice count becomes random.
    const struct {
        int level, target;
        float time;
    } rows[] = {{1, 1500, 61.0f},
                {2, 1600, 63.0f},
                {21, 4700, 101.0f},
                {22, 4800, 103.0f},
                {500, 52600, 1059.0f}};
    for (const auto& r : rows) {
        const Map& m = maps[r.level - 1];
        EXPECT_EQ(m.Level, r.level);
        EXPECT_EQ(m.TargetScore, r.target) << r.level;
        EXPECT_EQ(m.LimitTime, r.time) << r.level;
    }
    EXPECT_EQ(maps[0].Freeze, 1);
    EXPECT_EQ(maps[20].Freeze, 4);
    EXPECT_FALSE(maps[0].Locked);
    for (const Map& m : maps) {
        SCOPED_TRACE(m.Level);
        EXPECT_EQ(m.Locked, m.Level != 1);
        EXPECT_FALSE(m.Win);
        EXPECT_EQ(m.Stars, 0);
        EXPECT_EQ(m.HightScore, 0);
        EXPECT_EQ(m.Power3, 0);
        if (m.Level >= 22) {
            EXPECT_GE(m.Freeze, 4);
            EXPECT_LE(m.Freeze, 6);
            // For level 22 this is 4700 + 2100 - 2000 = 4800, and for level 500 it is 52600, as in
            // the rows above.
            EXPECT_EQ(m.TargetScore, 4700 + 100 * (m.Level - 1) - 2000);
        }
        // Up to level 16 both counts are 0 or 1. From level 17 Power1 is 1 or 2 and Power2 is 2 to
        // 4.
        const int p1lo = m.Level <= 16 ? 0 : 1, p2lo = m.Level <= 16 ? 0 : 2;
        EXPECT_GE(m.Power1, p1lo);
        EXPECT_LE(m.Power1, p1lo + 1);
        EXPECT_GE(m.Power2, p2lo);
        EXPECT_LE(m.Power2, m.Level <= 16 ? 1 : 4);
        ASSERT_EQ(m.Fruits.size(), 7u);
        // Five colours in strictly rising order, so none repeats; the last two of the seven places
        // stay 0.
        for (int k = 0; k < 5; ++k) {
            EXPECT_GE(m.Fruits[k], 1);
            EXPECT_LE(m.Fruits[k], 8);
            if (k > 0) {
                EXPECT_LT(m.Fruits[k - 1], m.Fruits[k]);
            }
        }
        EXPECT_EQ(m.Fruits[5], 0);
        EXPECT_EQ(m.Fruits[6], 0);
    }
    // What was saved is what was returned.
    const auto saved = MapListCodec::Decode(Slurp(File()));
    ASSERT_EQ(saved.status, MapListCodec::DecodeStatus::Ok);
    EXPECT_TRUE(SameRecords(saved.maps, maps));
}

// Levels 22 to 500 give 479 draws of each kind, and the fixed seed makes them the same in each
// run. A range that is one short at either end would show as a missing value.
TEST_F(FileUtilsTest, RandomDrawsCoverEveryAllowedValue) {
    const std::vector<Map> maps = Utils().GetLevels();
    std::set<int> freeze, power1Late, power2Late, colourSets;
    for (const Map& m : maps) {
        if (m.Level < 22) continue;
        freeze.insert(m.Freeze);
        power1Late.insert(m.Power1);
        power2Late.insert(m.Power2);
        // Each colour is at most 8, so the five fit one decimal digit each: 2, 4, 5, 6, 7 become
        // 24567. Different sets cannot share a key.
        int key = 0;
        for (int k = 0; k < 5; ++k)
            key = key * 10 + m.Fruits[k];
        colourSets.insert(key);
    }
    EXPECT_EQ(freeze, (std::set<int>{4, 5, 6}));
    EXPECT_EQ(power1Late, (std::set<int>{1, 2}));
    EXPECT_EQ(power2Late, (std::set<int>{2, 3, 4}));
    EXPECT_GT(colourSets.size(), 20u); // many of the 56 exclusion sets, not one
}

// Positions count from 0 and colours from 1. With 0, 1 and 2 excluded, the first slot skips 0 and
// takes position 1, colour 2, though 1 is excluded too; the next skips 2 and takes position 3,
// colour 4; then come 5, 6 and 7. Three skips at most keep the last position within 7, so no
// colour passes 8. The rows with 2, 3, 7 and 7, 3, 2 show that the order of the exclusions does
// not matter.
TEST(FileUtilsColours, CursorSkipsAtMostOneExcludedPositionPerSlot) {
    const struct {
        std::array<int, 3> excluded;
        std::array<int, 5> colours;
    } cases[] = {
        {{0, 1, 2}, {2, 4, 5, 6, 7}}, {{5, 6, 7}, {1, 2, 3, 4, 5}}, {{2, 3, 7}, {1, 2, 4, 5, 6}},
        {{7, 3, 2}, {1, 2, 4, 5, 6}}, {{0, 2, 4}, {2, 4, 6, 7, 8}}, {{1, 3, 5}, {1, 3, 5, 7, 8}},
    };
    for (const auto& c : cases) {
        const auto fruits = FileUtils::ColourSet(c.excluded);
        ASSERT_EQ(fruits.size(), 7u);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(fruits[k], c.colours[k]) << c.excluded[0] << k;
        EXPECT_EQ(fruits[5], 0);
        EXPECT_EQ(fruits[6], 0);
    }
}

TEST_F(FileUtilsTest, SecondRunWritesNothing) {
    const std::vector<Map> first = Utils().GetLevels();
    // Equal bytes alone would not reveal a rewrite with the same content, so the file time, the
    // log and the absence of a backup are checked too.
    const auto before = fs::last_write_time(File());
    const std::string bytes = Slurp(File());
    engine::LogCapture log;
    const std::vector<Map> second = Utils().GetLevels();
    EXPECT_TRUE(SameRecords(first, second));
    EXPECT_FALSE(log.Contains("SaveAllLevels"));
    EXPECT_FALSE(log.Contains("nothing to load"));
    EXPECT_EQ(fs::last_write_time(File()), before);
    EXPECT_EQ(Slurp(File()), bytes);
    EXPECT_FALSE(fs::exists(File().string() + ".bak"));
}

TEST_F(FileUtilsTest, AShortListIsExtendedWithLockedLevelsAndSavedAtOnce) {
    std::vector<Map> three00 = FixtureRecords(300);
    three00[299].Win = true; // the last record was won: the next stays locked all the same
    three00[299].Locked = false;
    // A well-formed list that is merely short: it is kept and added to, not treated as damaged.
    Spit(File(), MapListCodec::Encode(three00));
    engine::LogCapture log;
    const std::vector<Map> maps = Utils().GetLevels();
    ASSERT_EQ(maps.size(), 500u);
    EXPECT_TRUE(SameRecords(std::vector<Map>(maps.begin(), maps.begin() + 300), three00));
    for (std::size_t i = 300; i < 500; ++i) {
        EXPECT_EQ(maps[i].Level, static_cast<int>(i + 1));
        EXPECT_TRUE(maps[i].Locked) << i + 1;
    }
    // Index 300 is level 301, so the target is 2600 + 30100 = 32700: added levels follow the same
    // rule as generated ones.
    EXPECT_EQ(maps[300].TargetScore, 2600 + 100 * 301);
    EXPECT_EQ(log.Count("SaveAllLevels"), 1);
    const auto saved = MapListCodec::Decode(Slurp(File()));
    ASSERT_EQ(saved.status, MapListCodec::DecodeStatus::Ok);
    EXPECT_TRUE(SameRecords(saved.maps, maps));
}

// An empty list is valid, unlike an empty file. The levels are added from the first one on, and
// that one has to be open or the game could not be started.
TEST_F(FileUtilsTest, AnEmptyListGetsAnUnlockedFirstLevel) {
    Spit(File(), MapListCodec::Encode({}));
    const std::vector<Map> maps = Utils().GetLevels();
    ASSERT_EQ(maps.size(), 500u);
    EXPECT_FALSE(maps[0].Locked);
    EXPECT_TRUE(maps[1].Locked);
}

// 512 records are more than the 500 generated, and the extra ones are neither cut off nor a reason
// to save.
TEST_F(FileUtilsTest, ALongerListIsUsedUnchanged) {
    std::vector<Map> longer = FixtureRecords(512);
    Spit(File(), MapListCodec::Encode(longer));
    engine::LogCapture log;
    EXPECT_TRUE(SameRecords(Utils().GetLevels(), longer));
    EXPECT_FALSE(log.Contains("SaveAllLevels"));
}

TEST_F(FileUtilsTest, ANullRootWithoutABackupIsKeptAsideAndTheLevelsGenerated) {
    // The length is passed because the bytes contain zeros; without it the string would end at the
    // first one.
    std::string nullRoot("\x00\x00\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00\x0b",
                         18);
    Spit(File(), nullRoot);
    engine::LogCapture log;
    const std::vector<Map> maps = Utils().GetLevels();
    EXPECT_EQ(maps.size(), 500u);
    // A null list is reported apart from a missing file, so the log tells damage from a first run.
    EXPECT_FALSE(log.Contains("nothing to load"));
    EXPECT_TRUE(log.Contains("holds a null list"));
    EXPECT_EQ(log.Count("SaveAllLevels"), 1);
    const auto aside = Siblings(File(), ".corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Slurp(aside[0]), nullRoot);
    EXPECT_FALSE(fs::exists(File().string() + ".bak")); // a backup is made of clean files only
    EXPECT_EQ(MapListCodec::Decode(Slurp(File())).maps.size(), 500u);
}

TEST_F(FileUtilsTest, SavingNoListOnlyLogs) {
    Utils().GetLevels();
    const std::string bytes = Slurp(File());
    // Starts after the first load, whose own save would otherwise be found in the log.
    engine::LogCapture log;
    Utils().SaveAllLevels(nullptr);
    EXPECT_TRUE(log.Contains("=== FileUtils === nothing to save ==="));
    EXPECT_FALSE(log.Contains("SaveAllLevels"));
    EXPECT_EQ(Slurp(File()), bytes);
}

TEST_F(FileUtilsTest, SavesKeepThePreviousGenerationAsBackup) {
    FileUtils utils = Utils();
    std::vector<Map> maps = utils.GetLevels();
    // The first save had no earlier file to keep. These bytes become the backup when the next save
    // replaces them.
    const std::string first = Slurp(File());
    maps[0].Win = true;
    maps[0].HightScore = 2100;
    maps[1].Locked = false;
    utils.SaveAllLevels(maps);
    EXPECT_EQ(Slurp(File().string() + ".bak"), first);
    EXPECT_TRUE(SameRecords(MapListCodec::Decode(Slurp(File())).maps, maps));
}

TEST_F(FileUtilsTest, UnreadableFilesAreMovedAsideAndNeverOverwritten) {
    const std::string good = MapListCodec::Encode(FixtureRecords(500));
    std::vector<Map> outOfOrder = FixtureRecords(500);
    // Indexes 10 and 11 hold levels 11 and 12, so record 11, counted from 1, now carries level 12,
    // as the expected message says.
    std::swap(outOfOrder[10], outOfOrder[11]);
    const std::string nullInside = [] {
        const std::vector<Map> r = FixtureRecords(2);
        // The list takes the first three entries, which puts the null in the middle, at record 2.
        const Map* items[] = {&r[0], nullptr, &r[1], nullptr};
        return MapListCodec::EncodeList(items, 3, 3);
    }();
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"garbage", "this is not a level list", "is not a level list"},
        {"truncated", good.substr(0, good.size() / 2), "truncated"},
        {"empty file", "", "truncated"},
        {"out of order", MapListCodec::Encode(outOfOrder),
         "is not in level order: record 11 is level 12"},
        {"null record", nullInside, "record 2 is null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new folder; otherwise the file moved aside by the case before would be
        // counted as well.
        TearDown();
        SetUp();
        Spit(File(), c.bytes);
        engine::LogCapture log;
        const std::vector<Map> maps = Utils().GetLevels();
        EXPECT_EQ(maps.size(), 500u);
        EXPECT_FALSE(maps[0].Locked); // generated afresh: no backup to use
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_TRUE(log.Contains("moved"));
        const auto aside = Siblings(File(), ".corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Slurp(aside[0]), c.bytes); // kept byte for byte
        // What follows the prefix is the time stamp: eight digits of date, the T at index 8 and
        // six digits of time.
        const std::string stamp =
            aside[0].filename().string().substr(std::string("MapDataBrelo2.dat.corrupt-").size());
        EXPECT_EQ(stamp.size(), 15u); // YYYYMMDDTHHMMSS
        EXPECT_EQ(stamp[8], 'T');
        // The generated list has taken the place of the file moved aside.
        EXPECT_EQ(MapListCodec::Decode(Slurp(File())).maps.size(), 500u);
    }
}

// Three generations are in play: fresh, level 1 won, level 2 won. Losing the newest has to cost
// one win and not the whole progress.
TEST_F(FileUtilsTest, ACorruptFileWithAGoodBackupKeepsTheProgress) {
    FileUtils utils = Utils();
    std::vector<Map> maps = utils.GetLevels();
    maps[0].Win = true;
    maps[0].Stars = 2;
    maps[1].Locked = false;
    utils.SaveAllLevels(maps); // .bak: the fresh list
    maps[1].Win = true;
    maps[2].Locked = false;
    utils.SaveAllLevels(maps); // .bak: level 1 won
    const std::vector<Map> levelOneWon = MapListCodec::Decode(Slurp(File().string() + ".bak")).maps;

    std::string bytes = Slurp(File());
    // A changed bit in the middle and seven bytes missing at the end, so the file is damaged in
    // content and in length.
    bytes[bytes.size() / 2] ^= 0x40;
    bytes.resize(bytes.size() - 7);
    Spit(File(), bytes);

    engine::LogCapture log;
    const std::vector<Map> loaded = Utils().GetLevels();
    EXPECT_TRUE(SameRecords(loaded, levelOneWon));
    EXPECT_TRUE(log.Contains("using the backup"));
    EXPECT_EQ(Siblings(File(), ".corrupt-").size(), 1u);
    // The recovered list is back in place; the backup is untouched.
    EXPECT_TRUE(SameRecords(MapListCodec::Decode(Slurp(File())).maps, levelOneWon));
    // Writing the recovered list must not rotate as a normal save does, or the damaged file would
    // replace the good backup.
    EXPECT_TRUE(
        SameRecords(MapListCodec::Decode(Slurp(File().string() + ".bak")).maps, levelOneWon));
}

// With the main file missing, the backup counts before generating does, and the main file is
// written again from it.
TEST_F(FileUtilsTest, ABackupAloneIsUsed) {
    const std::vector<Map> progress = FixtureRecords(500);
    Spit(File().string() + ".bak", MapListCodec::Encode(progress));
    EXPECT_TRUE(SameRecords(Utils().GetLevels(), progress));
    EXPECT_TRUE(fs::exists(File()));
}

TEST_F(FileUtilsTest, BadColoursAndStarsAreRepairedNotFatal) {
    std::vector<Map> maps = FixtureRecords(500);
    // Levels 4 and 5 get unusable colours: none at all, and one with a 9 where 8 is the highest.
    // Both receive a new set of seven places, while level 6 has its stars cut from 7 to 3.
    maps[3].Fruits.clear();
    maps[4].Fruits = {1, 2, 9, 4, 5};
    maps[5].Stars = 7;
    Spit(File(), MapListCodec::Encode(maps));
    engine::LogCapture log;
    const std::vector<Map> loaded = Utils().GetLevels();
    for (int i : {3, 4}) {
        ASSERT_EQ(loaded[i].Fruits.size(), 7u);
        for (int k = 0; k < 5; ++k)
            EXPECT_TRUE(loaded[i].Fruits[k] >= 1 && loaded[i].Fruits[k] <= 8);
    }
    EXPECT_EQ(loaded[5].Stars, 3);
    // A neighbouring record keeps its score, so the repair touches the bad fields and not the
    // list.
    EXPECT_EQ(loaded[6].HightScore, maps[6].HightScore);
    EXPECT_EQ(log.Count("no usable colours"), 2);
    // The file decoded, so it is not treated as corrupt and stays where it is.
    EXPECT_TRUE(Siblings(File(), ".corrupt-").empty());
}

TEST_F(FileUtilsTest, ABackupThatCannotBeKeptIsSaidOnceAndEveryWinStillSaved) {
    FileUtils utils = Utils();
    std::vector<Map> maps = utils.GetLevels();
    // A folder with something in it stands where the backup goes, so no file can be renamed over
    // it.
    fs::create_directories(File().string() + ".bak/blocker");
    engine::LogCapture log;
    // One FileUtils object does all three saves, and the failing backup is logged once over them.
    // The level file itself has to be right after each one.
    for (int won = 1; won <= 3; ++won) {
        maps[won - 1].Win = true;
        maps[won - 1].Stars = 1;
        maps[won - 1].HightScore = maps[won - 1].TargetScore;
        maps[won].Locked = false;
        utils.SaveAllLevels(maps);
        EXPECT_TRUE(SameRecords(MapListCodec::Decode(Slurp(File())).maps, maps));
    }
    EXPECT_EQ(log.Count("the backup could not be kept"), 1);
    EXPECT_FALSE(log.Contains("could not save"));
    EXPECT_TRUE(fs::is_directory(File().string() + ".bak/blocker"));
    // Loads with 3 as the highest won level, which matches the file, so the list comes back as
    // saved.
    EXPECT_TRUE(SameRecords(Utils().GetLevels(3), maps));
}

TEST_F(FileUtilsTest, AFailedSaveIsLoggedAndLeavesTheFile) {
    FileUtils utils = Utils();
    std::vector<Map> maps = utils.GetLevels();
    // A folder that is not empty where the file goes: the rename over it fails.
    fs::remove(File());
    // The old file had to go first, because a folder cannot be created beneath a regular file.
    fs::create_directories(File() / "blocker");
    maps[0].Win = true;
    engine::LogCapture log;
    // The failure ends in the log and not in an exception, and what stood at the path is still
    // there.
    utils.SaveAllLevels(maps);
    EXPECT_TRUE(log.Contains("could not save"));
    EXPECT_TRUE(fs::is_directory(File() / "blocker"));
}

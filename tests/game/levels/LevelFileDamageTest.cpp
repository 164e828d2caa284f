// A level file damaged (or unreadable) after a clean save: the next start shows the progress of
// the last clean generation, keeps the damaged file aside, and leaves the clean backup as it is.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/levels/FileUtils.h"
#include "game/levels/MapListCodec.h"
#include "tests/game/levels/FixtureRecords.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error, so an empty result does not
// prove that the file exists.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes are on file for the next
// read. The parent folder must exist, as a failed write is not reported.
void Spit(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Levels 1..won won in order, the next one open: as play leaves a list.
std::vector<Map> WithProgress(std::vector<Map> maps, int won) {
    // Stars run 1, 2, 3, 1 and so on, and scores lie at or above the target, so neighbouring
    // records differ yet stay plausible. For i = 4 that is 2 stars and the target plus 44.
    for (int i = 0; i < won; ++i) {
        maps[i].Win = true;
        maps[i].Locked = false;
        maps[i].Stars = 1 + i % 3;
        maps[i].HightScore = maps[i].TargetScore + 11 * i;
    }
    // Needs won to be less than the list's size. The list came in by value, so the caller's copy
    // is unchanged.
    maps[won].Locked = false;
    return maps;
}

// Finds the files set aside by the ".corrupt-" in their names. The folder must exist, or the
// iterator throws.
std::vector<fs::path> Aside(const fs::path& file) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(e.path());
    return found;
}

// SetUp generates one fresh list, from which Clean() and Current() are derived. Lay() writes them
// as backup and file and then damages the file, so a test can tell by the records which of the two
// was loaded.
class LevelFileDamage : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        _dir = fs::temp_directory_path() / ("glimmet-damage-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        _host.SetDataPath(_dir);
        // A fixed seed makes the generated list the same in every run.
        engine::Random::Source().Seed(5);
        engine::LogCapture quiet;
        // With the folder gone there is nothing to load, so this generates a list; whatever it
        // leaves on disk is cleared before the test begins.
        _fresh = Utils().GetLevels();
        fs::remove_all(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    // The backup: the last clean generation; the file: the next one, damaged by `damage`.
    void Lay(const std::function<void(const fs::path& file)>& damage) {
        // Starting from an empty folder removes the set-aside files and links of the previous
        // case, which the counts in the tests rely on.
        fs::remove_all(_dir);
        fs::create_directories(File().parent_path());
        Spit(Backup(), MapListCodec::Encode(Clean()));
        Spit(File(), MapListCodec::Encode(Current()));
        damage(File());
    }
    fs::path File() const { return _dir / "DataFile" / "MapDataBrelo2.dat"; }
    fs::path Backup() const { return File().string() + ".bak"; }
    FileUtils Utils() const { return FileUtils("DataFile", "MapDataBrelo2.dat"); }
    std::vector<Map> Clean() const { return WithProgress(_fresh, 300); }
    // One win ahead of Clean(): level 301 is won and level 302 open.
    std::vector<Map> Current() const { return WithProgress(_fresh, 301); }

    engine::Engine _host; // holds the data folder
    fs::path _dir;
    std::vector<Map> _fresh;
};

// Rewrites the file as the list returned by change(list).
std::function<void(const fs::path&)> Edit(std::function<void(std::vector<Map>&)> change,
                                          std::vector<Map> current) {
    // The list is captured by value because the function runs after Edit has returned, and mutable
    // lets it change that copy. A second call would start from the already changed list.
    return [change, current](const fs::path& file) mutable {
        change(current);
        Spit(file, MapListCodec::Encode(current));
    };
}

} // namespace

TEST_F(LevelFileDamage, TheLastCleanGenerationIsPlayedAndTheDamagedFileKeptAside) {
    // The explicit length is needed because the bytes contain zeros, at which a plain literal
    // would be cut off.
    const std::string nullRoot("\x00\x00\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00"
                               "\x00\x0b",
                               18);
    const std::string good = MapListCodec::Encode(Current());
    // 500 is 0x1f4, stored low byte first as f4 01 00 00. Searching for two in a row finds the
    // place without a fixed offset.
    const std::size_t sizeAt = good.find(std::string("\xf4\x01\x00\x00\xf4\x01\x00\x00", 8));
    ASSERT_NE(sizeAt, std::string::npos); // _size and _version, both 500
    // Each case names a piece of the message that its damage must cause. Levels in messages count
    // from 1, so changing m[149] is reported as level 150.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
        const char* logged;
    } cases[] = {
        {"null root", [&](const fs::path& f) { Spit(f, nullRoot); }, "holds a null list"},
        {"_size 244 over 500 records",
         [&](const fs::path& f) {
             std::string b = good;
             // The second byte is worth 256, so clearing it turns 500 into 244 while all 500
             // records stay in the file.
             b[sizeAt + 1] = 0; // one bit: 0x1f4 becomes 0xf4
             Spit(f, b);
         },
         "past its _size"},
        {"a short list", Edit([](auto& m) { m.resize(300); }, Current()), "holds 300 levels"},
        {"a gap in the progress", Edit([](auto& m) { m[149].Win = false; }, Current()),
         "level 150"},
        {"a won level without stars", Edit([](auto& m) { m[10].Stars = 0; }, Current()),
         "level 11"},
        {"stars out of range", Edit([](auto& m) { m[10].Stars = 7; }, Current()), "level 11"},
        {"another target", Edit([](auto& m) { m[40].TargetScore ^= 64; }, Current()),
         "level 41 has another target score"},
        {"colours never drawn", Edit([](auto& m) { m[3].Fruits[0] = 9; }, Current()),
         "level 4 has colours"},
        {"an open level past the progress", Edit([](auto& m) { m[400].Locked = false; }, Current()),
         "level 401 is open"},
        {"a 1 GiB file", [](const fs::path& f) { fs::resize_file(f, 1ull << 30); },
         "more than 16777216"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(c.damage);
        const std::uintmax_t damagedSize = fs::file_size(File());
        // Files of 1 MiB or more are compared by size alone, which spares the test from reading
        // the 1 GiB case into memory.
        const std::string damaged = damagedSize < (1u << 20) ? Slurp(File()) : std::string();
        engine::LogCapture log;
        FileUtils utils = Utils();
        // The stored progress is 301 and the backup holds 300 wins, so a backup one win behind
        // must still be accepted.
        std::vector<Map> shown = utils.GetLevels(301);
        EXPECT_TRUE(SameRecords(shown, Clean()));
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(log.Contains("using the backup"));
        const auto aside = Aside(File());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::file_size(aside[0]), damagedSize);
        if (!damaged.empty()) {
            EXPECT_EQ(Slurp(aside[0]), damaged);
        }
        // Loading has already put the clean list back in the file's place, before any save by the
        // caller.
        EXPECT_TRUE(SameRecords(MapListCodec::Decode(Slurp(File())).maps, Clean()));
        EXPECT_EQ(Slurp(Backup()), MapListCodec::Encode(Clean()));
        // The next win rotates the clean generation, not a damaged one, into the backup.
        shown[300].Win = true;
        // With stars, a score at the target and the next level open, the list has the same form as
        // one left by play.
        shown[300].Stars = 1;
        shown[300].HightScore = shown[300].TargetScore;
        shown[301].Locked = false;
        utils.SaveAllLevels(shown);
        EXPECT_EQ(Slurp(Backup()), MapListCodec::Encode(Clean()));
        EXPECT_TRUE(SameRecords(MapListCodec::Decode(Slurp(File())).maps, shown));
    }
}

TEST_F(LevelFileDamage, AFileThatCannotBeReadIsLeftAloneAndNothingSavedOverIt) {
    const fs::path elsewhere = _dir / "elsewhere.dat";
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* logged;
    } cases[] = {
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         "is not a regular file"},
        {"a link to a list",
         [&](const fs::path& f) {
             // The link leads to a valid list with 301 wins. Following it would show Current(), so
             // getting Clean() proves that it was not followed.
             fs::rename(f, elsewhere);
             fs::create_symlink(elsewhere, f);
         },
         "is a symbolic link"},
        {"a dangling link",
         [](const fs::path& f) {
             // A relative target is looked up from the link's own folder, where no such file
             // exists.
             fs::remove(f);
             fs::create_symlink("nowhere.dat", f);
         },
         "is a symbolic link"},
        {"a looping link",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_symlink(f.filename(), f);
         },
         "is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(c.make);
        // symlink_status looks at the link itself, so it also works for the dangling and looping
        // ones, where following the link would fail.
        const auto status = fs::symlink_status(File()).type();
        const std::string target = fs::exists(elsewhere) ? Slurp(elsewhere) : "";
        engine::LogCapture log;
        FileUtils utils = Utils();
        std::vector<Map> shown = utils.GetLevels(301);
        EXPECT_TRUE(SameRecords(shown, Clean()));
        EXPECT_EQ(log.Count(c.logged), 1);
        shown[300].Win = true;
        utils.SaveAllLevels(shown); // a win in this run
        EXPECT_EQ(fs::symlink_status(File()).type(), status);
        EXPECT_TRUE(Aside(File()).empty());
        EXPECT_EQ(Slurp(Backup()), MapListCodec::Encode(Clean()));
        // Reading the backup would follow a link, so the bytes alone would not show that a link
        // had been moved into its place.
        EXPECT_EQ(fs::symlink_status(Backup()).type(), fs::file_type::regular);
        if (!target.empty()) {
            EXPECT_EQ(Slurp(elsewhere), target);
        }
        EXPECT_FALSE(log.Contains("SaveAllLevels ==="));
        // Does nothing in the cases that never made this file, as removing a missing path is not
        // an error.
        fs::remove(elsewhere);
    }
}

TEST_F(LevelFileDamage, AFolderThatCannotBeReadGivesAGeneratedListAndNoSave) {
    fs::create_directories(_dir);
    // A plain file named DataFile makes each path below it fail with "Not a directory", which is a
    // different error from a missing file.
    Spit(_dir / "DataFile", "a file where the folder should be");
    engine::LogCapture log;
    FileUtils utils = Utils();
    const std::vector<Map> shown = utils.GetLevels(0);
    EXPECT_EQ(shown.size(), 500u);
    EXPECT_FALSE(log.Contains("nothing to load"));
    EXPECT_EQ(log.Count("Not a directory"), 2); // the file and its backup
    EXPECT_FALSE(log.Contains("SaveAllLevels ==="));
    EXPECT_EQ(Slurp(_dir / "DataFile"), "a file where the folder should be");
}

TEST_F(LevelFileDamage, AFreshListBehindTheStoredProgressGivesWayToTheBackup) {
    // What an old reset left: a valid list of no progress, the preferences at level 301.
    Lay([&](const fs::path& f) { Spit(f, MapListCodec::Encode(_fresh)); });
    engine::LogCapture log;
    // The fresh list is valid in itself; only the 301 passed in shows that it lost progress, and
    // the backup's 300 wins come closer.
    EXPECT_TRUE(SameRecords(Utils().GetLevels(301), Clean()));
    EXPECT_TRUE(log.Contains("0 levels are won, and level 301 was"));
    // Without the stored progress, the fresh list is what there is.
    Lay([&](const fs::path& f) { Spit(f, MapListCodec::Encode(_fresh)); });
    // With 0 passed in nothing contradicts the fresh list, so it is kept even though the backup
    // holds 300 wins.
    EXPECT_TRUE(SameRecords(Utils().GetLevels(0), _fresh));
}

// Failing the checks does not make a list unusable: with no backup laid, it is shown as it is, not
// rewritten and not set aside.
TEST_F(LevelFileDamage, ListsNotAsTheGameWritesAreStillPlayedWithoutABetterBackup) {
    // Made by other tools: every value kept, nothing regenerated.
    std::vector<Map> other = FixtureRecords(500);
    fs::create_directories(File().parent_path());
    Spit(File(), MapListCodec::Encode(other));
    engine::LogCapture log;
    EXPECT_TRUE(SameRecords(Utils().GetLevels(), other));
    EXPECT_TRUE(log.Contains("playing"));
    EXPECT_FALSE(log.Contains("SaveAllLevels"));
    EXPECT_TRUE(Aside(File()).empty());
}

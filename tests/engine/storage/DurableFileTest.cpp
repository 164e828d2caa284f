// The file-with-backup policy under failing system calls: a backup that cannot be made never
// stops a save, a failed rename never costs the older generation, a read error that passes
// costs nothing, and damage the bytes' own rules cannot see is caught by the check record.
#include "engine/storage/DurableFile.h"

#include "TempFolder.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// What the test files are: "ok:<progress>[#comment]" is Clean (the comment holds no value),
// "usable" Usable, anything else Damaged.
Verdict TestJudge(std::string_view bytes, DurableFile::Which) {
    Verdict v;
    if (bytes.substr(0, 3) == "ok:") {
        // The kind is set before the number is parsed, and std::stoll throws if no digits follow
        // "ok:", so test files always carry a number.
        v.kind = Verdict::Kind::Clean;
        // With no '#', find gives npos and substr takes the whole text. "ok:31#x" and "ok:31" both
        // get canonical "ok:31" and progress 31, so a changed comment is a change of bytes but not
        // of value.
        v.canonical = std::string(bytes.substr(0, bytes.find('#')));
        v.progress = std::stoll(v.canonical.substr(3));
    } else if (bytes == "usable") {
        v.kind = Verdict::Kind::Usable;
        v.problem = "usable only";
    } else {
        // Only the problem is set here: the kind stays the one a new Verdict starts with, which
        // has to mean Damaged.
        v.problem = "not a test file";
    }
    return v;
}

std::string Gen(int progress) {
    return "ok:" + std::to_string(progress);
}

// A file that cannot be opened reads as an empty string, which equals no Gen() value, so a missing
// file fails the comparison that follows.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Goes straight to the file, past DurableFile and the fault tables, so the check record still
// describes the bytes saved before. The temporary stream closes at the end of the statement, so
// the bytes can be read at once.
void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The system's calls, with one failure switched on by a test: calls naming a path that ends in
// `target` (or holds it, for a temp name ending in "-") fail with `err`, `times` times (-1:
// always).
struct Faults {
    // An empty target never fails. The three share one err and one times, so a hit on any of them
    // uses up the same count.
    std::string linkTarget, renameTarget, openTarget;
    int err = EIO;
    int times = -1;
    bool Hit(const std::string& want, const char* path) {
        const std::string p = path;
        if (want.empty() || times == 0) return false;
        // "data.dat" matches a path ending in data.dat but not data.dat.bak, so the file and its
        // backup can fail separately. ".bak.tmp-" is searched for anywhere, because a temp name
        // goes on after the dash.
        const bool named = want.back() == '-'
                               ? p.find(want) != std::string::npos
                               : p.size() >= want.size() &&
                                     p.compare(p.size() - want.size(), want.size(), want) == 0;
        if (!named) return false;
        // Only a hit is counted, and -1 is never decremented, so it keeps failing until the test
        // resets faults.
        if (times > 0) --times;
        // A real failing call leaves its reason in errno, and the caller's log text is checked
        // against it.
        errno = err;
        return true;
    }
};
Faults faults;

int Open(const char* path, int flags, mode_t mode) {
    return faults.Hit(faults.openTarget, path) ? -1 : ::open(path, flags, mode);
}
// Link and Rename match the destination, so a target names the file about to be made or replaced,
// not its source.
int Link(const char* from, const char* to) {
    return faults.Hit(faults.linkTarget, to) ? -1 : ::link(from, to);
}
int Rename(const char* from, const char* to) {
    return faults.Hit(faults.renameTarget, to) ? -1 : ::rename(from, to);
}
// The entries are positional. Only open, link and rename can be made to fail; the rest go to the
// system.
const FileCalls kFaulty{Open, ::write, ::fsync, ::close, Link, Rename, ::unlink, ::lstat};
// The same Open serves reads and writes, so openTarget hits both a load and the creation of a temp
// file.
const ReadCalls kFaultyReads{Open, ::read};

class DurableFileTest : public ::testing::Test {
public:
    void SetUp() override {
        // Faults is a global, so what an earlier test switched on would otherwise carry over.
        faults = {};
        SetFileCallsForTesting(&kFaulty);
        SetReadCallsForTesting(&kFaultyReads);
    }
    void TearDown() override {
        SetFileCallsForTesting(nullptr);
        SetReadCallsForTesting(nullptr);
    }
    // These are public because the fault lambdas call Backup() through a DurableFileTest
    // reference, which the derived test classes could not do with a protected member.
    fs::path Base() const { return _folder / "data.dat"; }
    fs::path Backup() const { return _folder / "data.dat.bak"; }
    // Stands for a fresh launch: a new DurableFile that has loaded what is on disk. Callers that
    // only want to save leave out the result.
    DurableFile Loaded(DurableFile::Loaded* out = nullptr) {
        DurableFile file(Base(), "Test: ");
        DurableFile::Loaded loaded = file.Load(TestJudge);
        if (out) *out = std::move(loaded);
        return file;
    }
    // Temp files of every kind left beside the files.
    std::size_t Temps() const {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(_folder.Path()))
            n += e.path().filename().string().find(".tmp-") != std::string::npos;
        return n;
    }

    testing::TempFolder _folder;
};

TEST_F(DurableFileTest, ABackupThatCannotBeKeptNeverStopsASave) {
    const struct {
        const char* name;
        std::function<void(const DurableFileTest&)> fault;
    } cases[] = {
        {"the backup's name is a folder",
         [](const DurableFileTest& t) { fs::create_directories(t.Backup() / "inner"); }},
        {"link fails with EIO", [](const DurableFileTest&) { faults.linkTarget = ".bak.tmp-"; }},
        {"no hard links, and the copy cannot be made",
         [](const DurableFileTest&) {
             // EPERM is what link gives on a file system without hard links. The open of the copy
             // then fails under the same temp name and with the same err.
             faults.linkTarget = ".bak.tmp-";
             faults.err = EPERM;
             faults.openTarget = ".bak.tmp-";
         }},
        {"the rename into the backup fails",
         [](const DurableFileTest&) { faults.renameTarget = "data.dat.bak"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case clears the folder and the faults
        // itself.
        fs::remove_all(_folder.Path());
        fs::create_directories(_folder.Path());
        faults = {};
        {
            LogCapture quiet;
            ASSERT_TRUE(Loaded().Save(Gen(1), 1));
        }
        // The fault comes after one good save, so there is a generation to back up, and before the
        // load, so the new DurableFile meets it from the start.
        c.fault(*this);
        LogCapture log;
        DurableFile file = Loaded();
        for (int k = 2; k <= 4; ++k) {
            ASSERT_TRUE(file.Save(Gen(k), k));
            EXPECT_EQ(Read(Base()), Gen(k));
        }
        EXPECT_EQ(log.Count("the backup could not be kept"), 1); // once in the run
        EXPECT_EQ(Temps(), 0u);
        faults = {};
        DurableFile::Loaded next;
        Loaded(&next);
        EXPECT_EQ(next.bytes, Gen(4));
    }
}

TEST_F(DurableFileTest, AFailedRenameOverTheFileKeepsTheOlderBackupAndNoTemp) {
    LogCapture log;
    DurableFile file = Loaded();
    ASSERT_TRUE(file.Save(Gen(1), 1));
    ASSERT_TRUE(file.Save(Gen(2), 2));
    ASSERT_EQ(Read(Backup()), Gen(1));
    // The ending matches only renames onto the file itself; those into data.dat.bak still work.
    faults.renameTarget = "data.dat";
    // Two failures in a row: if the first had already moved generation 2 into the backup,
    // generation 1 would be gone.
    for (int k = 3; k <= 4; ++k)
        EXPECT_FALSE(file.Save(Gen(k), k));
    EXPECT_EQ(Read(Base()), Gen(2));
    EXPECT_EQ(Read(Backup()), Gen(1)); // the generation before, not a link to the file
    struct stat info {};
    ASSERT_EQ(::stat(Base().c_str(), &info), 0);
    // A backup made by hard link shares the file's inode, so a count of 2 would mean a second name
    // for generation 2 was left behind.
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(Temps(), 0u);
    faults = {};
    ASSERT_TRUE(file.Save(Gen(5), 5));
    EXPECT_EQ(Read(Backup()), Gen(2));
    DurableFile::Loaded next;
    Loaded(&next);
    EXPECT_EQ(next.bytes, Gen(5));
    EXPECT_FALSE(log.Contains("damaged"));
}

TEST_F(DurableFileTest, AReadErrorThatPassesCostsNothingAndOneThatStaysIsNamed) {
    {
        LogCapture quiet;
        DurableFile file = Loaded();
        ASSERT_TRUE(file.Save(Gen(1), 1));
        ASSERT_TRUE(file.Save(Gen(2), 2));
    }
    const struct {
        int err, times;
        // A load makes four tries, so three failures are the most it can outlast. Nothing is saved
        // successfully in the loop, so every case starts from generations 2 and 1.
        bool passes;
    } cases[] = {{EIO, 1, true}, {EACCES, 1, true}, {EIO, 3, true}, {EIO, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.err) + " x" + std::to_string(c.times));
        faults = {};
        // Only the main file fails to open; the backup stays readable.
        faults.openTarget = "/data.dat";
        faults.err = c.err;
        faults.times = c.times;
        LogCapture log;
        DurableFile::Loaded loaded;
        DurableFile file = Loaded(&loaded);
        faults = {};
        if (c.passes) {
            EXPECT_EQ(loaded.bytes, Gen(2));
            EXPECT_FALSE(file.SavesOff());
            EXPECT_TRUE(log.Contains("was read at try"));
        } else {
            EXPECT_EQ(loaded.bytes, Gen(1)); // the backup, and nothing saved over the file
            EXPECT_TRUE(file.SavesOff());
            EXPECT_TRUE(log.Contains("cannot be opened: Input/output error (4 tries)"));
            // The faults are already off here, yet the save is still refused: the load settled it,
            // and so generation 2, which was never read, is not overwritten.
            EXPECT_FALSE(file.Save(Gen(3), 3));
            EXPECT_EQ(Read(Base()), Gen(2));
        }
    }
}

TEST_F(DurableFileTest, TheCheckRecordCatchesWhatTheRulesCannotAndSparesOtherWriters) {
    // Leaves generation 31 replaced by `base`, generation 30 as the backup and, if `record` is
    // set, a check record made for generation 31.
    const auto lay = [&](const std::string& base, bool record) {
        fs::remove_all(_folder.Path());
        fs::create_directories(_folder.Path());
        LogCapture quiet;
        DurableFile file = Loaded();
        ASSERT_TRUE(file.Save(Gen(30), 30));
        ASSERT_TRUE(file.Save(Gen(31), 31));
        Write(Base(), base);
        if (!record) fs::remove(_folder / "data.dat.check");
    };
    // With the record, progress below the saved 31 falls back to the backup (13 loads 30), while a
    // valid higher one is accepted (40 loads 40). Without it, 13 passes, since TestJudge finds it
    // Clean.
    const struct {
        const char* name;
        std::string base;
        bool record;
        std::string loaded;
        const char* logged; // nullptr: nothing above info
        bool aside;
    } cases[] = {
        {"as written", Gen(31), true, Gen(31), nullptr, false},
        {"a value changed within the rules", "ok:13", true, Gen(30), "not those last written",
         true},
        {"bytes changed where no value is", "ok:31#x", true, "ok:31#x", "no value is kept", true},
        {"another program played on", Gen(40), true, Gen(40), "written by another program", false},
        {"no record: the rules alone", "ok:13", false, "ok:13", nullptr, false},
        {"no record, damaged", "junk", false, Gen(30), "is damaged", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lay(c.base, c.record);
        LogCapture log;
        DurableFile::Loaded loaded;
        DurableFile file = Loaded(&loaded);
        EXPECT_EQ(loaded.bytes, c.loaded);
        bool warned = false;
        for (const auto& l : log.Lines())
            warned |= l.level != LogLevel::Info;
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged));
        } else {
            EXPECT_FALSE(warned);
        }
        // Whatever was damage is kept aside, and the backup is still the clean generation.
        EXPECT_EQ(_folder.NamesStartingWith("data.dat.corrupt-").size(), c.aside ? 1u : 0u);
        // Only this case asks for a rewrite: its value is good, but its bytes are not the ones
        // saved.
        EXPECT_EQ(loaded.rewrite, c.base == "ok:31#x");
        EXPECT_EQ(Read(Backup()), Gen(30));
        ASSERT_TRUE(file.Save(Gen(50), 50));
        // The load came from the backup here, so the save must not push the bad main file into it.
        // In the other cases the backup may move on.
        if (loaded.bytes == Gen(30)) {
            EXPECT_EQ(Read(Backup()), Gen(30));
        }
        DurableFile::Loaded next;
        Loaded(&next);
        EXPECT_EQ(next.bytes, Gen(50));
    }
}

TEST_F(DurableFileTest, ADamagedRecordLeavesTheRulesToJudge) {
    {
        LogCapture quiet;
        DurableFile file = Loaded();
        ASSERT_TRUE(file.Save(Gen(1), 1));
        ASSERT_TRUE(file.Save(Gen(2), 2));
    }
    std::string record = Read(_folder / "data.dat.check");
    // One flipped bit is enough to spoil the record; the index relies on it being longer than 20
    // bytes.
    record[20] ^= 1;
    Write(_folder / "data.dat.check", record);
    Write(Base(), "ok:7");
    LogCapture log;
    DurableFile::Loaded loaded;
    Loaded(&loaded);
    EXPECT_EQ(loaded.bytes, "ok:7");
    // The loaded bytes alone would not prove the point, as progress 7 is above the saved 2 and
    // could pass as another program's. This line shows that the record was set aside.
    EXPECT_TRUE(log.Contains("cannot be used"));
}

} // namespace
} // namespace engine

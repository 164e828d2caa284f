/*
 * Runs the command that prints a level list as JSON, one object per record, and checks its exit
 * code, its output and its effect on the disk. The command takes a data folder or a single file,
 * and the helpers leave the other argument empty. Good input must give code 0 and the exact text
 * of a stored .jsonl fixture; unreadable or refused input must give code 1. Tests that need files
 * of their own make them under the temp folder and remove them at the end.
 */
#include "game/levels/LevelsDumpCommand.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/levels/Map.h"
#include "tests/game/levels/FixtureRecords.h"
#include "tests/platform/nrbf/Fixtures.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct DumpRun {
    int code;
    std::string out;
};

// Standard output is captured from before the command starts until after it returns. GoogleTest
// allows one stdout capture at a time, so calls cannot be nested; stderr is captured separately,
// which lets a caller wrap this in a stderr capture.
DumpRun Dump(const std::string& dataDir, const std::string& file) {
    testing::internal::CaptureStdout();
    const int code = RunLevelsDump(dataDir, file);
    return {code, testing::internal::GetCapturedStdout()};
}

DumpRun DumpFile(const std::string& file) {
    return Dump({}, file);
}

std::string FixturePath(const std::string& name) {
    return std::string(GLIMMET_SOURCE_DIR) + "/tests/platform/nrbf/fixtures/" + name;
}

} // namespace

TEST(LevelsDump, ARecordIsOneJsonObjectKeyedByFieldNames) {
    EXPECT_EQ(LevelJson(FixtureRecord(3)),
              R"({"Level":3,"TargetScore":1300,"LimitTime":65.25,"Fruits":[4,5,6,7,8,0,0],)"
              R"("Freeze":3,"Power1":0,"Power2":3,"Power3":1,"Stars":3,"Locked":false,"Win":true,)"
              R"("HightScore":111})");
    // JSON has no literal for NaN, so it is expected as the string "NaN". An emptied Fruits must
    // still print as an empty array rather than drop its key.
    Map odd;
    odd.LimitTime = std::numeric_limits<float>::quiet_NaN();
    odd.Fruits.clear();
    EXPECT_NE(LevelJson(odd).find(R"("LimitTime":"NaN","Fruits":[],)"), std::string::npos);
}

TEST(LevelsDump, PrintsAFileAsTheReferenceSerializerReadsIt) {
    // The .jsonl files are the reference's own reading of the fixtures (tools/nrbf-fixtures).
    for (const char* name : {"list500", "fruits", "other-naming"}) {
        SCOPED_TRACE(name);
        const DumpRun r = DumpFile(FixturePath(std::string(name) + ".nrbf"));
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, ReadFixture(std::string(name) + ".jsonl"));
    }
}

TEST(LevelsDump, ADataDirIsReadNeverWritten) {
    // The process id keeps test processes running side by side out of each other's folder. The
    // removal that follows clears what an earlier process with the same id may have left, since
    // the first check needs the folder to be absent.
    const fs::path dir = fs::temp_directory_path() / ("glimmet-dump-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    engine::LogCapture quiet;
    // A fresh one: nothing to dump, and nothing made.
    EXPECT_EQ(Dump(dir.string(), {}).code, 1);
    EXPECT_FALSE(fs::exists(dir));
    // One with a list: the list, the folder as it was.
    fs::create_directories(dir / "DataFile");
    // The command is given only the folder, so the fixture has to lie under the sub-folder and
    // file name it looks for.
    fs::copy_file(FixturePath("list500.nrbf"), dir / "DataFile" / "MapDataBrelo2.dat");
    const DumpRun r = Dump(dir.string(), {});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, ReadFixture("list500.jsonl"));
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        files.push_back(e.path());
    // Directory iteration has no set order, so the paths are sorted before the comparison. An
    // extra file or folder made by the command would show up as an additional entry.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files,
              (std::vector<fs::path>{dir / "DataFile", dir / "DataFile" / "MapDataBrelo2.dat"}));
    fs::remove_all(dir);
}

TEST(LevelsDump, BadFilesFail) {
    const fs::path junk =
        fs::temp_directory_path() / ("glimmet-junk-" + std::to_string(::getpid()));
    { std::ofstream(junk) << "junk"; }
    // The junk file exists but holds no level list, and the next path does not exist at all; both
    // must end in code 1. The stream above sits in its own block so that the text is flushed and
    // the file closed before it is read.
    EXPECT_EQ(DumpFile(junk.string()).code, 1);
    EXPECT_EQ(DumpFile(junk.string() + ".missing").code, 1);
    fs::remove(junk);
}

// What the game would not read is refused, and said so, at once: a FIFO would block the open.
TEST(LevelsDump, AFifoALinkOrAFolderIsRefusedAndNamed) {
    const fs::path dir =
        fs::temp_directory_path() / ("glimmet-refused-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    fs::copy_file(FixturePath("list500.nrbf"), dir / "list.dat");
    // The link leads to a good list, so being a link is the only ground for refusing it. The last
    // check dumps that same list directly and expects code 0.
    fs::create_symlink(dir / "list.dat", dir / "link.dat");
    // The loop below needs the FIFO, so a failure here ends the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.dat").c_str(), 0644), 0);
    const struct {
        const char* name;
        const char* said;
    } cases[] = {{"fifo.dat", "is not a regular file"},
                 {"link.dat", "is a symbolic link"},
                 {"folder", "is not a regular file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const DumpRun run = DumpFile((dir / c.name).string());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(run.code, 1);
        // A refusal must leave standard output empty; the reason goes to stderr.
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(err.find("refused"), std::string::npos) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
    EXPECT_EQ(DumpFile((dir / "list.dat").string()).code, 0);
    fs::remove_all(dir);
}

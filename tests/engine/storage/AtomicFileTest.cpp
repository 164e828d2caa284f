#include "engine/storage/AtomicFile.h"

#include "ChildProcess.h"
#include "TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace engine {
namespace {

using testing::RunInChild;
using testing::TempFolder;

std::string Read(const std::filesystem::path& path) {
    std::string bytes;
    // Only EXPECT works here, since ASSERT needs a function that returns void.
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}

TEST(AtomicFile, WritesReplacesAndLeavesNoTempFiles) {
    TempFolder folder;
    const auto path = folder / "a/b/data.bin"; // parents are created
    // The explicit length keeps all 5 bytes; without it the string would end at the zero after
    // "x".
    const std::string binary("x\0y\n\xff", 5);
    // Each write replaces the one before, so the empty string also shows that nothing of a longer
    // old file remains.
    for (const std::string& bytes :
         {std::string("first"), std::string(), binary, std::string(300000, 'z')}) {
        WriteResult result = WriteFileAtomically(path, bytes);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(result.error.empty());
        EXPECT_EQ(Read(path), bytes);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "a/b"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"data.bin"});
}

TEST(AtomicFile, KeepsThePreviousGenerationAsBackup) {
    TempFolder folder;
    const auto path = folder / "data.txt";
    const auto backup = folder / "data.txt.bak";
    ASSERT_TRUE(WriteFileAtomically(path, "one", backup).ok);
    EXPECT_FALSE(std::filesystem::exists(backup)); // nothing to keep yet
    ASSERT_TRUE(WriteFileAtomically(path, "two", backup).ok);
    EXPECT_EQ(Read(backup), "one");
    // Only one generation is kept: "two" takes the place of "one" in the backup.
    ASSERT_TRUE(WriteFileAtomically(path, "three", backup).ok);
    EXPECT_EQ(Read(backup), "two");
    EXPECT_EQ(Read(path), "three");
    EXPECT_EQ(folder.NamesStartingWith("data.txt.tmp").size(), 0u);
    EXPECT_EQ(folder.NamesStartingWith("data.txt.bak.tmp").size(), 0u);
}

// Every failure is reported, removes its temp file and leaves the old bytes where they were.
TEST(AtomicFile, FailuresAreReportedAndLeaveTheOldFile) {
    TempFolder folder;
    const auto file = folder / "old.txt";
    ASSERT_TRUE(WriteFileAtomically(file, "old bytes").ok);

    // The target is a folder: the rename fails.
    std::filesystem::create_directories(folder / "dir/inner");
    WriteResult result = WriteFileAtomically(folder / "dir", "new");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("rename"), std::string::npos) << result.error;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "dir/inner"));
    EXPECT_EQ(folder.NamesStartingWith("dir.tmp").size(), 0u);

    // A parent is a regular file: the folder cannot be made.
    result = WriteFileAtomically(file / "child.txt", "new");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());

    // The backup name is taken by a folder that is not empty: the file is still replaced, and
    // the result says the backup was not kept.
    std::filesystem::create_directories(folder / "old.txt.bak/x");
    result = WriteFileAtomically(file, "new bytes", folder / "old.txt.bak");
    EXPECT_TRUE(result.ok);
    EXPECT_NE(result.backupError.find("old.txt.bak"), std::string::npos) << result.backupError;
    EXPECT_EQ(Read(file), "new bytes");
    ASSERT_TRUE(WriteFileAtomically(file, "old bytes").ok);

    // The disk "fills up" during the write (a file size limit works even for root).
    const int code = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        WriteResult r = WriteFileAtomically(file, std::string(100000, 'n'));
        if (r.ok) return 1;
        return r.error.find("write") != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: reported success, 2: error does not name the write";
    EXPECT_EQ(Read(file), "old bytes");
    EXPECT_EQ(folder.NamesStartingWith("old.txt.").size(), 1u); // only the .bak folder
}

TEST(AtomicFile, ReadWholeFileReportsWhatItCannotRead) {
    TempFolder folder;
    std::string out = "untouched";
    std::string error;
    EXPECT_FALSE(ReadWholeFile(folder / "missing", out, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    // A failed read must not clear or partly fill the caller's string.
    EXPECT_EQ(out, "untouched");
    error.clear();
    EXPECT_FALSE(ReadWholeFile(folder.Path(), out, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ReadWholeFile(folder / "missing", out)); // no error sink is fine
}

TEST(AtomicFile, RemovesOnlyTempFilesOfDeadWriters) {
    TempFolder folder;
    // Yields the id of a process that has surely ended. Waiting for it matters, because an ended
    // child that nobody has waited for still holds its id.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string deadTemp = "f.txt.tmp-" + std::to_string(dead) + "-3";
    const std::string liveTemp = "f.txt.tmp-" + std::to_string(::getpid()) + "-0";
    // Only the first of these may go: the second belongs to this running process, the third to
    // another target, and the last has no process id in its name.
    for (const std::string& name :
         {deadTemp, liveTemp, std::string("g.txt.tmp-") + std::to_string(dead) + "-0",
          std::string("f.txt.tmp-junk")})
        ASSERT_TRUE(WriteFileAtomically(folder / name, "x").ok);

    EXPECT_EQ(RemoveStaleTempFiles(folder / "f.txt"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / deadTemp));
    EXPECT_TRUE(std::filesystem::exists(folder / liveTemp));
    EXPECT_EQ(folder.NamesStartingWith("g.txt.tmp-").size(), 1u);
    EXPECT_EQ(folder.NamesStartingWith("f.txt.tmp-junk").size(), 1u);
}

} // namespace
} // namespace engine

// Launches counted across real restarts of the program.
#include "engine/storage/PreferenceStore.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

TEST(LaunchCount, ThreeRunsOfTheProgramOnOneDataDirectoryCountThree) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("glimmet-launches-" + std::to_string(::getpid()));
    // A directory left by an earlier process with the same id would start the count above zero.
    std::filesystem::remove_all(dir);
    // The single quotes keep paths with spaces whole in the shell that std::system starts.
    const std::string command = "'" GLIMMET_BINARY_DIR "/glimmet' --headless --frames 3 "
                                "--data-dir '" +
                                dir.string() + "' >/dev/null 2>&1";
    for (int run = 1; run <= 3; ++run) {
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // A new store for each check reads what the finished program left on disk: 1, then 2, then
        // 3.
        EXPECT_EQ(engine::PreferenceStore(dir).GetInt("cntAL54389"), run);
    }
    std::filesystem::remove_all(dir);
}

TEST(LaunchCount, ACountAtTheLargestIntStaysThere) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("glimmet-launches-max-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The block closes this store before the program opens the same directory. Save is
        // asserted because without the stored maximum the launch would count from zero and the
        // test would not reach the limit.
        engine::PreferenceStore store(dir);
        store.SetInt("cntAL54389", std::numeric_limits<int>::max());
        ASSERT_TRUE(store.Save());
    }
    const std::string command = "'" GLIMMET_BINARY_DIR "/glimmet' --headless --frames 3 "
                                "--data-dir '" +
                                dir.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command; // no overflow (the sanitizers stop it)
    EXPECT_EQ(engine::PreferenceStore(dir).GetInt("cntAL54389"), std::numeric_limits<int>::max());
    std::filesystem::remove_all(dir);
}

} // namespace

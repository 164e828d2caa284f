// A process killed at any moment of a save leaves the list it had or the one it was writing.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/levels/FileUtils.h"
#include "tests/game/levels/FixtureRecords.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Generation k of the list: level 1's best score is k.
std::vector<Map> Generation(const std::vector<Map>& base, int k) {
    std::vector<Map> maps = base;
    maps[0].HightScore = k;
    return maps;
}

struct Check {
    int onDisk = -1;        // the generation the loader returned; -1: not a generation
    bool rebuilt = false;   // the loader had to write the file
    bool tempLeft = false;  // a killed writer's temp file was there before the load
    bool tempAfter = false; // ... and still there after it
};

// What the game would load now.
Check Load(const fs::path& folder, const std::vector<Map>& base) {
    auto temps = [&] {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) return true;
        return false;
    };
    Check c;
    c.tempLeft = temps();
    engine::LogCapture log;
    const std::vector<Map> loaded = FileUtils("DataFile", "MapDataBrelo2.dat").GetLevels();
    c.rebuilt = log.Contains("SaveAllLevels");
    if (loaded.size() == base.size() && SameRecords(loaded, Generation(base, loaded[0].HightScore)))
        c.onDisk = loaded[0].HightScore;
    c.tempAfter = temps();
    return c;
}

// One trial's process: loads what the last one left, tells the parent, then saves the next
// generations in a loop, telling the parent each one that is done, until it is killed. The
// parent forks nothing else and keeps its memory small, so that forking stays cheap (a
// sanitizer keeps freed memory in quarantine).
[[noreturn]] void LoadThenSaveForever(const fs::path& folder, const std::vector<Map>& base,
                                      int reportFd) {
    const Check c = Load(folder, base);
    if (::write(reportFd, &c, sizeof c) != sizeof c) ::_exit(1);
    engine::Log::SetEnabled(false);
    FileUtils utils("DataFile", "MapDataBrelo2.dat");
    for (int k = c.onDisk + 1;; ++k) {
        utils.SaveAllLevels(Generation(base, k));
        if (::write(reportFd, &k, sizeof k) != sizeof k) ::_exit(1);
    }
}

} // namespace

TEST(SaveCrash, KillNineDuringSavesLeavesTheLastOrTheNextList) {
    // A killed process loses nothing that reached the page cache, so syncs play no part here:
    // a memory-backed folder, where they cost nothing, lets the trials run fast.
    const fs::path root =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir = root / ("glimmet-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    engine::Engine host; // holds the data folder
    host.SetDataPath(dir);
    const std::vector<Map> base = FixtureRecords(500);
    // Kill moments spread over a save and a half, however fast this machine writes.
    const auto t0 = std::chrono::steady_clock::now();
    {
        engine::LogCapture quiet;
        for (int k = 0; k < 5; ++k)
            FileUtils("DataFile", "MapDataBrelo2.dat").SaveAllLevels(Generation(base, 0));
    }
    const auto save = (std::chrono::steady_clock::now() - t0) / 5;
    const auto window =
        std::chrono::duration_cast<std::chrono::microseconds>(3 * save / 2).count() + 200;

    std::mt19937 rng(1234);
    int reported = 0; // the last generation known to be on disk
    int killedAfterRename = 0, killedMidWrite = 0;
    const int minTrials = 1000, maxTrials = 5000;
    int trial = 0;
    for (;; ++trial) {
        // Past the minimum, trials go on until kills have landed both mid-write and after a
        // rename: a loaded machine spreads them thinner. The last trial only checks the file.
        const bool last = trial == maxTrials ||
                          (trial >= minTrials && killedMidWrite > 0 && killedAfterRename > 0);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            LoadThenSaveForever(dir / "DataFile", base, fds[1]);
        }
        ::close(fds[1]);
        Check c;
        const bool checked = ::read(fds[0], &c, sizeof c) == sizeof c;
        if (!last && checked)
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % window));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(checked) << "trial " << trial << ": the load did not finish";
        // The previous kill left the generation it had reported, or the next one.
        ASSERT_TRUE(c.onDisk == reported || c.onDisk == reported + 1)
            << "trial " << trial << ": saved " << reported << ", read " << c.onDisk;
        ASSERT_FALSE(c.rebuilt) << "trial " << trial << ": the file had to be rebuilt";
        ASSERT_FALSE(c.tempAfter) << "trial " << trial << ": a stale temp file stayed";
        killedAfterRename += c.onDisk != reported;
        killedMidWrite += c.tempLeft;
        reported = c.onDisk;
        int k = 0;
        while (::read(fds[0], &k, sizeof k) == sizeof k)
            reported = k;
        ::close(fds[0]);
        if (last) break;
    }
    // The kills did land inside saves: with a temp file half written, and after the rename.
    EXPECT_GT(killedMidWrite, 0) << trial << " trials";
    EXPECT_GT(killedAfterRename, 0) << trial << " trials";
    fs::remove_all(dir);
}

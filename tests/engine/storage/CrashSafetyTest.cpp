// A writer killed with SIGKILL at random moments never leaves a damaged or older store behind.
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Writers run side by side in their own folders, since forking and tearing down a sanitized
// process costs more than the saves themselves.
constexpr int kLanes = 8;
constexpr int kRounds = 125; // 1000 kills in all

std::string Echo(int value) {
    return std::string(2000, '.') + std::to_string(value);
}

// The child: saves counter values stored+1, stored+2, ... and reports each one through the pipe
// once its save has returned, until it is killed.
[[noreturn]] void SaveForever(const std::filesystem::path& folder, int ackFd) {
    Log::SetEnabled(false);
    PreferenceStore store(folder);
    for (int value = store.GetInt("counter", -1000000) + 1;; ++value) {
        store.SetInt("counter", value);
        // The copy of the counter in a long string shows the file is one generation, not a mix.
        store.SetString("echo", Echo(value));
        if (!store.Save()) ::_exit(3);
        if (::write(ackFd, &value, sizeof value) != sizeof value) ::_exit(4);
    }
}

struct Lane {
    testing::TempFolder folder;
    int stored = 0; // the value the file held after the last kill
    pid_t child = -1;
    int ackFd = -1;
    Clock::time_point killAt;

    ~Lane() { Reap(); } // a failed assertion must not leave writers running

    void Start(Clock::duration delay) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(folder.Path(), fds[1]);
        }
        ::close(fds[1]);
        ackFd = fds[0];
        killAt = Clock::now() + delay;
    }

    int Reap() {
        int status = 0;
        if (child > 0) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            child = -1;
        }
        return status;
    }

    int LastAcknowledged() {
        int acknowledged = stored;
        int value = 0;
        while (::read(ackFd, &value, sizeof value) == sizeof value)
            acknowledged = value;
        ::close(ackFd);
        ackFd = -1;
        return acknowledged;
    }
};

struct Tally {
    int killedMidWrite = 0; // a temp file was left: the kill hit a save before its rename
    int advanced = 0;       // the file held a newer value than before the writer started
};

void Check(Lane& lane, Tally& tally) {
    const int status = lane.Reap();
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the writer stopped by itself, code " << WEXITSTATUS(status);
    const int acknowledged = lane.LastAcknowledged();
    if (!lane.folder.NamesStartingWith("prefs.txt.tmp-").empty()) ++tally.killedMidWrite;

    LogCapture log;
    PreferenceStore store(lane.folder.Path());
    ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    const int loaded = store.GetInt("counter", -1);
    ASSERT_TRUE(loaded == acknowledged || loaded == acknowledged + 1)
        << "loaded " << loaded << ", acknowledged " << acknowledged;
    ASSERT_EQ(store.GetString("echo"), Echo(loaded));
    if (loaded != lane.stored) ++tally.advanced;
    lane.stored = loaded;
}

TEST(PreferenceStoreCrash, KillNineLeavesTheLastOrNextAcknowledgedState) {
    std::array<Lane, kLanes> lanes;
    for (Lane& lane : lanes) {
        PreferenceStore store(lane.folder.Path());
        store.SetInt("counter", 0);
        store.SetString("echo", Echo(0));
        ASSERT_TRUE(store.Save());
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Up to a few saves' time: kills land before the first save, inside one, or between two.
    std::uniform_int_distribution<int> delayUs(0, 3000);

    Tally tally;
    std::array<Lane*, kLanes> byKillTime;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int i = 0; i < kLanes; ++i) {
            ASSERT_NO_FATAL_FAILURE(lanes[i].Start(std::chrono::microseconds(delayUs(random))));
            byKillTime[i] = &lanes[i];
        }
        std::sort(byKillTime.begin(), byKillTime.end(),
                  [](const Lane* a, const Lane* b) { return a->killAt < b->killAt; });
        for (Lane* lane : byKillTime) {
            std::this_thread::sleep_until(lane->killAt);
            ::kill(lane->child, SIGKILL);
        }
        for (Lane& lane : lanes)
            ASSERT_NO_FATAL_FAILURE(Check(lane, tally));
    }
    const int trials = kLanes * kRounds;
    RecordProperty("killed_mid_write", tally.killedMidWrite);
    RecordProperty("advanced", tally.advanced);
    std::printf("%d kills: %d mid-write, %d advanced the file\n", trials, tally.killedMidWrite,
                tally.advanced);
    // Both kinds of moment must have been hit, or the loop tested little.
    EXPECT_GT(tally.killedMidWrite, 0);
    EXPECT_GT(tally.advanced, 0);
    for (Lane& lane : lanes) {
        // Loading cleaned up after the killed writers, and nothing was ever found damaged.
        EXPECT_TRUE(lane.folder.NamesStartingWith("prefs.txt.tmp-").empty());
        EXPECT_TRUE(lane.folder.NamesStartingWith("prefs.txt.bak.tmp-").empty());
        EXPECT_TRUE(lane.folder.NamesStartingWith("prefs.txt.corrupt").empty());
    }
}

} // namespace
} // namespace engine

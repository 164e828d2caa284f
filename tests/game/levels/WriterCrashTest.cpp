// Saves handed to the file writer, then kill -9 at a random moment: each file holds a whole
// generation, no older than the last one the writer finished and no newer than the last one
// handed over, and the preferences are never behind the level list saved after them.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/PreferenceStore.h"
#include "game/levels/FileUtils.h"
#include "tests/game/levels/FixtureRecords.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Forks a child that saves rising generations of the preferences and the level list through one
// file writer, kills it after a random delay, then loads both files in the parent. The child
// reports through a pipe before it hands a save over and again when the writer calls back with
// success. The parent reads those notes once the child is dead and takes from them the oldest and
// newest generation each file may hold. What it loads becomes the starting point of the next
// trial.
enum Kind { HandedPrefs, HandedList, DonePrefs, DoneList };
// Sent as raw bytes between two copies of the same process. It is far smaller than PIPE_BUF, so a
// pipe write is atomic: notes neither mix nor arrive in halves.
struct Note {
    int kind;
    int generation;
};

std::vector<Map> Generation(const std::vector<Map>& base, int k) {
    std::vector<Map> maps = base;
    maps[0].HightScore = k;
    return maps;
}

// The number is repeated behind a long filler, so a file mixing two saves shows: generation 12
// needs 1000 dots followed by 12.
std::string Echo(int k) {
    return std::string(1000, '.') + std::to_string(k);
}

void Tell(int fd, Kind kind, int k) {
    const Note n{kind, k};
    if (::write(fd, &n, sizeof n) != sizeof n) ::_exit(1);
}

// As the level-end frame saves: the preferences, then the level list, both handed to the
// writer; again and again until killed.
[[noreturn]] void SaveForever(const fs::path& dir, const std::vector<Map>& base, int first,
                              int fd) {
    engine::Log::SetEnabled(false);
    // Built after the fork, which carries over the calling thread alone; a thread started earlier
    // would not exist in the child.
    engine::FileWriter writer;
    engine::PreferenceStore store(dir);
    FileUtils utils("DataFile", "MapDataBrelo2.dat");
    for (int k = first;; ++k) {
        store.SetInt("generation", k);
        store.SetString("echo", Echo(k));
        // Told before it is handed over: the writer may be done before Post returns.
        Tell(fd, HandedPrefs, k);
        store.SaveVia(writer, [fd, k](bool ok) {
            if (ok) Tell(fd, DonePrefs, k);
        });
        Tell(fd, HandedList, k);
        utils.SaveAllLevelsVia(writer, Generation(base, k), [fd, k](bool ok) {
            if (ok) Tell(fd, DoneList, k);
        });
        // Waits 0, 200 or 400 microseconds in turn, so saves reach the writer at varying
        // distances.
        std::this_thread::sleep_for(std::chrono::microseconds(k % 3 * 200));
    }
}

} // namespace

TEST(WriterCrash, AHandedOverSaveIsWhollyThereOrAnEarlierFinishedOneIs) {
    const fs::path dir =
        fs::temp_directory_path() / ("glimmet-writer-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    engine::Engine host; // holds the data folder
    host.SetDataPath(dir);
    const std::vector<Map> base = FixtureRecords(500);
    {
        engine::LogCapture quiet;
        engine::PreferenceStore store(dir);
        store.SetInt("generation", 0);
        store.SetString("echo", Echo(0));
        ASSERT_TRUE(store.Save());
        FileUtils("DataFile", "MapDataBrelo2.dat").SaveAllLevels(Generation(base, 0));
    }
    std::mt19937 rng(99);
    int prefsOnDisk = 0, listOnDisk = 0, advanced = 0;
    for (int trial = 0; trial < 150; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const int first = std::max(prefsOnDisk, listOnDisk) + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(dir, base, first, fds[1]);
        }
        ::close(fds[1]);
        int handed[2] = {prefsOnDisk, listOnDisk}, done[2] = {prefsOnDisk, listOnDisk};
        Note n{};
        const auto take = [&] {
            if (n.kind == HandedPrefs || n.kind == HandedList)
                handed[n.kind - HandedPrefs] = n.generation;
            else
                done[n.kind - DonePrefs] = std::max(done[n.kind - DonePrefs], n.generation);
        };
        // Every other kill comes only after a list save has finished, so that on a loaded
        // machine, where a child may not get to save within the random delay, kills still land
        // between saves; the others may strike anywhere, start-up included.
        if (trial % 2 == 1)
            while (done[1] == listOnDisk && ::read(fds[0], &n, sizeof n) == sizeof n)
                take();
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        while (::read(fds[0], &n, sizeof n) == sizeof n)
            take();
        ::close(fds[0]);

        engine::LogCapture log;
        const engine::PreferenceStore store(dir);
        const int p = store.GetInt("generation", -1);
        ASSERT_EQ(store.GetString("echo"), Echo(p)) << "the preferences are no one generation";
        EXPECT_TRUE(p >= done[0] && p <= handed[0])
            << "preferences " << p << ", finished " << done[0] << ", handed " << handed[0];
        const std::vector<Map> loaded = FileUtils("DataFile", "MapDataBrelo2.dat").GetLevels();
        const int l = loaded[0].HightScore;
        ASSERT_TRUE(SameRecords(loaded, Generation(base, l))) << "the list is no one generation";
        EXPECT_TRUE(l >= done[1] && l <= handed[1])
            << "list " << l << ", finished " << done[1] << ", handed " << handed[1];
        EXPECT_GE(p, l) << "the preferences are behind the list";
        EXPECT_FALSE(log.Contains("SaveAllLevels")); // nothing had to be rebuilt
        advanced += l != listOnDisk;
        prefsOnDisk = p;
        listOnDisk = l;
    }
    EXPECT_GT(advanced, 0); // the kills did land after saves
    fs::remove_all(dir);
}

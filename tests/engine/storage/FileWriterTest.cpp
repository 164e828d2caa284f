#include "engine/storage/FileWriter.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Recorder {
    std::mutex mutex;
    std::vector<std::string> ran;
    FileWriter::Job Job(std::string name, bool works = true) {
        return [this, name, works] {
            std::lock_guard lock(mutex);
            ran.push_back(name);
            return works;
        };
    }
    FileWriter::Done Done(std::string name) {
        return [this, name](bool written) {
            std::lock_guard lock(mutex);
            ran.push_back(name + (written ? " done" : " failed"));
        };
    }
};

// Holds the writer's thread in a first job until released.
struct Gate {
    std::atomic<bool> release{false}, started{false};
    FileWriter::Job Job() {
        return [this] {
            started = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        };
    }
    void WaitStarted() const {
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST(FileWriter, KeepsTheHandOverOrderAndSupersedesOnlyTheLastJob) {
    Recorder r;
    Gate gate;
    FileWriter writer;
    writer.Post("x", gate.Job());
    gate.WaitStarted();
    writer.Post("p", r.Job("p1"), r.Done("p1"));
    writer.Post("l", r.Job("l1"), r.Done("l1"));
    writer.Post("p", r.Job("p2"), r.Done("p2")); // another key since p1: both run, in order
    writer.Post("l", r.Job("l2", false), r.Done("l2"));
    writer.Post("l", r.Job("l3", false), r.Done("l3")); // supersedes l2, in its turn
    EXPECT_EQ(writer.Pending(), 5u);
    gate.release = true;
    writer.Flush();
    EXPECT_EQ(r.ran, (std::vector<std::string>{"p1", "p1 done", "l1", "l1 done", "p2", "p2 done",
                                               "l3", "l2 failed", "l3 failed"}));
    EXPECT_EQ(writer.Pending(), 0u);
    EXPECT_EQ(writer.Superseded(), 1u);
}

// As wins save: the preferences (with the won level), then the level list. Whenever a list
// write ends, the preferences written so far must be of that win or a later one. Two timings
// that made a list overtake: a superseded preferences job sent to the back of the queue, and a
// list job superseding one queued ahead of the newer preferences.
TEST(FileWriter, TheListNeverLandsBeforeThePreferencesOfItsWin) {
    for (const bool slowPrefs : {false, true}) {
        SCOPED_TRACE(slowPrefs ? "a preferences save is running" : "the writer is busy");
        std::mutex mutex;
        int prefsOnDisk = 0, behind = 0;
        Gate gate;
        FileWriter writer;
        const auto prefs = [&](int k) -> FileWriter::Job {
            return [&, k] {
                if (slowPrefs) std::this_thread::sleep_for(std::chrono::milliseconds(30));
                std::lock_guard lock(mutex);
                prefsOnDisk = k;
                return true;
            };
        };
        const auto list = [&](int k) -> FileWriter::Job {
            return [&, k] {
                std::lock_guard lock(mutex);
                behind += prefsOnDisk < k;
                return true;
            };
        };
        if (!slowPrefs) {
            writer.Post("x", gate.Job());
            gate.WaitStarted();
        }
        writer.Post("prefs", prefs(1));
        writer.Post("list", list(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the first prefs job runs
        writer.Post("prefs", prefs(2));
        gate.release = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the writer takes the next
        writer.Post("list", list(2));
        writer.Flush();
        EXPECT_EQ(behind, 0);
    }
}

TEST(FileWriter, StoppingRunsEveryJobHandedOver) {
    Recorder r;
    {
        FileWriter writer;
        for (int i = 0; i < 50; ++i)
            writer.Post("k" + std::to_string(i), r.Job(std::to_string(i)));
    }
    // Reading without the mutex is fine here: the writer was destroyed above.
    ASSERT_EQ(r.ran.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(r.ran[static_cast<std::size_t>(i)], std::to_string(i));
}

TEST(FileWriter, InlineRunsAtOnceOnTheCallersThread) {
    FileWriter writer(FileWriter::Mode::Inline);
    std::thread::id ranOn;
    bool told = false;
    writer.Post(
        "a",
        [&] {
            ranOn = std::this_thread::get_id();
            return false;
        },
        [&](bool written) { told = !written; });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(told);
    EXPECT_EQ(writer.Pending(), 0u);
}

} // namespace
} // namespace engine

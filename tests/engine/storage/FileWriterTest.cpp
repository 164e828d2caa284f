/*
 * Drives FileWriter with jobs that append their names to a shared list, so that the list shows
 * which jobs ran and in what order. One test holds the worker inside its first job while more are
 * queued, one lets the destructor drain the queue, and one uses inline mode.
 */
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
    FileWriter::Job Job(std::string name) {
        return [this, name] {
            std::lock_guard lock(mutex);
            ran.push_back(name);
        };
    }
};

TEST(FileWriter, RunsInOrderAndALaterJobOfAKeySupersedesOneNotStarted) {
    Recorder r;
    std::atomic<bool> release{false}, started{false};
    FileWriter writer;
    // Keeps the writer busy inside a1 until release is set, so that the jobs posted below are
    // certain to be still waiting when later ones arrive.
    writer.Post("a", [&] {
        started = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        r.Job("a1")();
    });
    // Without this wait a1 might not have started, and a2 would supersede it.
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    writer.Post("b", r.Job("b1"));
    writer.Post("a", r.Job("a2"));
    writer.Post("b", r.Job("b2")); // b1 has not started: dropped, b2 goes after a2
    writer.Post("a", r.Job("a3")); // a1 runs already; a2 is dropped
    // The running a1 counts as pending too, next to the waiting b2 and a3.
    EXPECT_EQ(writer.Pending(), 3u);
    release = true;
    writer.Flush();
    EXPECT_EQ(r.ran, (std::vector<std::string>{"a1", "b2", "a3"}));
    EXPECT_EQ(writer.Pending(), 0u);
    EXPECT_EQ(writer.Superseded(), 2u);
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
    writer.Post("a", [&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(writer.Pending(), 0u);
}

} // namespace
} // namespace engine

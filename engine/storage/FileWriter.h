#pragma once
// Saves off the main thread: file jobs run one at a time on a thread of their own, in the order
// they were handed over, so that no frame waits on the disk.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class FileWriter {
public:
    enum class Mode {
        Thread, ///< jobs run on the writer's thread
        Inline, ///< jobs run at once inside Post, on the caller's thread
    };
    using Job = std::function<void()>;

    explicit FileWriter(Mode mode = Mode::Thread);
    /// Runs every job handed over, then stops the thread.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    /// Hands a job over. A job of the same key that has not started yet is dropped: the new one
    /// supersedes it and takes its turn after every job handed over before it.
    void Post(std::string key, Job job);
    /// Waits until every job handed over so far has run.
    void Flush();
    /// Jobs handed over and not yet run to their end (0 in Inline mode).
    std::size_t Pending() const;
    /// Jobs dropped because a later one of their key superseded them.
    std::uint64_t Superseded() const;

    /// The writer the game's saves go through (not owned; nullptr: saves run where they are
    /// asked for).
    static FileWriter* Current();
    static void SetCurrent(FileWriter* writer);

private:
    struct Entry {
        std::string key;
        Job job;
    };
    void Run();

    const Mode _mode;
    mutable std::mutex _mutex;
    std::condition_variable _wake; // a job was handed over, or the writer stops
    std::condition_variable _idle; // a job ran to its end
    std::deque<Entry> _queue;
    bool _running = false; // a job taken from the queue is running
    bool _stop = false;
    std::uint64_t _superseded = 0;
    std::thread _thread;
};

} // namespace engine

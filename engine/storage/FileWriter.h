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
#include <vector>

namespace engine {

class FileWriter {
public:
    enum class Mode {
        Thread, ///< jobs run on the writer's thread
        Inline, ///< jobs run at once inside Post, on the caller's thread
    };
    using Job = std::function<bool()>;              ///< true when the write worked
    using Done = std::function<void(bool written)>; ///< told how the write went

    explicit FileWriter(Mode mode = Mode::Thread);
    /// Runs every job handed over, then stops the thread.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    /// Hands a job over. Jobs run in the order they were handed over, whatever their keys, so
    /// that a file saved after another never lands before it. A job of the same key that is
    /// last in the queue (not started, and nothing handed over since) is superseded: the new one
    /// takes its place. done, if given, runs on the writer's side after the job, or after the
    /// job that superseded it (told how that one went).
    void Post(std::string key, Job job, Done done = {});
    /// Waits until every job handed over so far has run.
    void Flush();
    /// Jobs handed over and not yet run to their end (0 in Inline mode).
    std::size_t Pending() const;
    /// Jobs dropped because a later one of their key superseded them.
    std::uint64_t Superseded() const;

    /// The writer the game's saves go through: the current engine's (not owned; nullptr: saves
    /// run where they are asked for).
    static FileWriter* Current();
    static void SetCurrent(FileWriter* writer);

private:
    struct Entry {
        std::string key;
        Job job;
        std::vector<Done> dones; // of this job and of those it superseded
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

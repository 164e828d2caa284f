#include "engine/storage/FileWriter.h"

#include "engine/core/Engine.h"

namespace engine {

FileWriter::FileWriter(Mode mode) : _mode(mode) {
    if (_mode == Mode::Thread) _thread = std::thread([this] { Run(); });
}

FileWriter::~FileWriter() {
    if (Current() == this) SetCurrent(nullptr);
    if (!_thread.joinable()) return;
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_one();
    _thread.join(); // the thread empties the queue before it ends
}

void FileWriter::Post(std::string key, Job job, Done done) {
    if (_mode == Mode::Inline) {
        const bool written = job();
        if (done) done(written);
        return;
    }
    {
        std::lock_guard lock(_mutex);
        // Only the last job may be superseded: replacing one further ahead would write the new
        // bytes before jobs of other keys handed over earlier (a level list saved before the
        // preferences of the same win), and moving it to the back would write the older
        // bytes' changes after jobs handed over later.
        if (!_queue.empty() && _queue.back().key == key) {
            Entry& old = _queue.back();
            old.job = std::move(job);
            if (done) old.dones.push_back(std::move(done));
            ++_superseded;
        } else {
            Entry entry{std::move(key), std::move(job), {}};
            if (done) entry.dones.push_back(std::move(done));
            _queue.push_back(std::move(entry));
        }
    }
    _wake.notify_one();
}

void FileWriter::Flush() {
    std::unique_lock lock(_mutex);
    // Run pops an entry before its job is done, so an empty queue alone is not enough. A job must
    // not wait here on the writer's thread: its own running flag would never clear.
    _idle.wait(lock, [this] { return _queue.empty() && !_running; });
}

std::size_t FileWriter::Pending() const {
    std::lock_guard lock(_mutex);
    return _queue.size() + (_running ? 1 : 0);
}

std::uint64_t FileWriter::Superseded() const {
    std::lock_guard lock(_mutex);
    return _superseded;
}

void FileWriter::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
        if (_queue.empty()) return; // stopping, and nothing left to do
        Entry entry = std::move(_queue.front());
        _queue.pop_front();
        _running = true;
        lock.unlock();
        const bool written = entry.job();
        for (const Done& done : entry.dones)
            done(written);
        entry = {}; // what the job holds goes before the writer reports it done
        lock.lock();
        _running = false;
        _idle.notify_all();
    }
}

FileWriter* FileWriter::Current() {
    return CurrentService<FileWriter>();
}

void FileWriter::SetCurrent(FileWriter* writer) {
    SetCurrentService(writer, "FileWriter");
}

} // namespace engine

#pragma once
// Work a thread does in the background (pictures and sounds made ahead at start-up) must not slow
// what the player waits for: the window opening, the first frames.
#include <functional>
#include <future>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {

/// Lowers the calling thread's scheduling priority; threads it starts afterwards inherit it.
/// Where the system does not allow it, nothing changes (the work only runs at normal priority).
void LowerThreadPriority();

/// Jobs on threads of their own, owned by this object: each job is handed a stop token, and the
/// destructor asks them all to stop and joins them, so that no job outlives its owner. Started
/// and cancelled from one thread (the main one); the jobs share nothing through it.
class BackgroundWork {
public:
    BackgroundWork() = default;
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    /// Runs `job(stopToken)` on a new thread; its result (or exception) comes by the future.
    /// After Cancel, nothing starts: the future then holds a broken promise.
    template <class F> auto Start(F job) -> std::future<std::invoke_result_t<F&, std::stop_token>>;
    /// Asks every job to stop at its next check; they are joined by the destructor (or Join).
    void Cancel();
    bool Cancelled() const { return _stop.stop_requested(); }
    /// Waits for every job started so far.
    void Join();
    /// Jobs started and not yet joined.
    std::size_t Threads() const { return _threads.size(); }

private:
    std::stop_source _stop;
    std::vector<std::thread> _threads;
};

template <class F>
auto BackgroundWork::Start(F job) -> std::future<std::invoke_result_t<F&, std::stop_token>> {
    using Result = std::invoke_result_t<F&, std::stop_token>;
    std::packaged_task<Result(std::stop_token)> task(std::move(job));
    auto result = task.get_future();
    if (Cancelled()) return result; // the task goes unrun: a broken promise
    _threads.emplace_back(
        [task = std::move(task), stop = _stop.get_token()]() mutable { task(stop); });
    return result;
}

} // namespace engine

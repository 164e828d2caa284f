#pragma once
// The desktop's analytics: each event becomes one JSON object on its own line,
// {"event": NAME, "params": {...}}, appended to a file (analytics.jsonl in the data directory).
// A writer thread does the disk work, so a frame only queues a line; the file is only ever
// appended to, so earlier lines are never lost.
#include "platform/analytics/Analytics.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class JsonLinesAnalytics : public AnalyticsSink {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit JsonLinesAnalytics(std::filesystem::path file);
    /// Writes what is still queued, then logs any failure.
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    /// Queues the event's line; logs (on this thread) the failed writes reported since the last
    /// call. A failed write loses only its own lines and never stops the game.
    void Send(std::string_view event, const AnalyticsParams& params) override;
    /// Waits until every line queued so far has been written or has failed, and logs failures.
    void Flush();
    const std::filesystem::path& File() const { return _file; }

    /// The event as one line of JSON, without the line feed. Text that is not valid UTF-8 has
    /// its bad bytes replaced by U+FFFD; a real number that is not finite is written null.
    static std::string EventLine(std::string_view event, const AnalyticsParams& params);

private:
    void WriterLoop();
    /// Appends the lines to the file; false with `error` set when it could not.
    bool Append(const std::string& lines, std::string& error);
    void ReportFailures();

    std::filesystem::path _file;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::string> _queue;
    std::vector<std::string> _failures;
    bool _writing = false;
    bool _stop = false;
    std::thread _writer;
};

} // namespace platform

#pragma once
// The engine log: info, warning, error and exception lines, switchable as a whole.
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    /// Logs an exception's message at the exception level.
    static void Exception(const std::exception& e);

    /// Off: lines are dropped before they reach the sink.
    static void SetEnabled(bool enabled);
    static bool Enabled();
    /// Replaces where lines go (stderr by default); an empty sink restores stderr.
    static void SetSink(Sink sink);
    static void Write(LogLevel level, std::string_view text);
};

/// Records every line logged while it lives instead of printing it, for tests and tools.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    /// Number of lines that contain `fragment` (at any level).
    int Count(std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    void Clear() { _lines.clear(); }

private:
    std::vector<LogLine> _lines;
    Log::Sink _previous;
    bool _wasEnabled;
};

} // namespace engine

/*
 * Info, Warning, Error and Exception all end in Write, which drops the line while logging is off,
 * hands it to the sink if one is set, and otherwise prints it to stderr. The switch, the sink and
 * their mutex are one process-wide state. LogCapture borrows that state by installing its own
 * sink, and puts the former sink and switch back when destroyed.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Lines may come from the file writer's thread too; a sink may log again.
struct LogState {
    std::recursive_mutex mutex;
    bool enabled = true;
    Log::Sink sink;
};

// Built on first use, so logging works even from another file's static initializers.
LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "[info] ";
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[error] ";
    case LogLevel::Exception:
        return "[exception] ";
    }
    return "";
}

} // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
void Log::Exception(const std::exception& e) {
    Write(LogLevel::Exception, e.what());
}

void Log::SetEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().enabled = enabled;
}
bool Log::Enabled() {
    return State().enabled;
}
void Log::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.enabled) return;
    if (state.sink) {
        state.sink(level, text);
        return;
    }
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

// The sink keeps this object's address, so nested captures must end in reverse order of creation.
LogCapture::LogCapture() : _previous(State().sink), _wasEnabled(State().enabled) {
    std::lock_guard lock(State().mutex);
    State().enabled = true;
    State().sink = [this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
    };
}

LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(_previous);
    State().enabled = _wasEnabled;
}

// Counts lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(State().mutex);
    int n = 0;
    for (const auto& line : _lines)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

} // namespace engine

#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    bool enabled = true;
    Log::Sink sink;
};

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
    State().enabled = enabled;
}
bool Log::Enabled() {
    return State().enabled;
}
void Log::SetSink(Sink sink) {
    State().sink = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& state = State();
    if (!state.enabled) return;
    if (state.sink) {
        state.sink(level, text);
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

LogCapture::LogCapture() : _previous(State().sink), _wasEnabled(State().enabled) {
    State().enabled = true;
    State().sink = [this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
    };
}

LogCapture::~LogCapture() {
    State().sink = std::move(_previous);
    State().enabled = _wasEnabled;
}

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& line : _lines)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

} // namespace engine

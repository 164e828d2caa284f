/*
 * Writes analytics events to a file, one JSON object per line, from a background thread. Send
 * formats the line on the caller's thread and queues it under _mutex; WriterLoop takes the whole
 * queue as one batch and appends it with the lock released. The writer does not log: it stores
 * errors in _failures, and the next Send, Flush or the destructor reports them. Flush and the
 * destructor both wait until the queued lines have been tried.
 */
#include "platform/analytics/JsonLinesAnalytics.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

/// Length of the valid UTF-8 sequence at `s[i]`, or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n;
    unsigned int min;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0)
        n = 2, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
        n = 3, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
        n = 4, min = 0x10000;
    else
        return 0;
    if (i + n > s.size()) return 0;
    // Keeps the lead byte's payload bits: for n = 3 the mask is 0x0F, so E2 82 AC gives 2, then
    // 0x82, then 0x20AC.
    unsigned int code = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b(i + k) & 0x3F);
    }
    // min refuses overlong forms: C0 80 decodes to 0, below 0x80. Surrogates and codes above
    // 0x10FFFF are not valid UTF-8 either.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

void AppendString(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = Utf8Length(s, i);
        // Bad input is replaced byte by byte with U+FFFD, so the line stays valid UTF-8 and
        // reading resumes at the next byte.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

void AppendValue(std::string& out, const AnalyticsValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        AppendString(out, *text);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        out += *flag ? "true" : "false";
    } else {
        // An int64 takes at most 20 characters and the shortest form of a double at most 24. That
        // form reads back to the same value, and 1.0 is written as 1.
        char buffer[32];
        std::to_chars_result r;
        if (const auto* whole = std::get_if<std::int64_t>(&value)) {
            r = std::to_chars(buffer, buffer + sizeof buffer, *whole);
        } else {
            const double real = std::get<double>(value);
            // JSON has no NaN or infinity.
            if (!std::isfinite(real)) {
                out += "null";
                return;
            }
            r = std::to_chars(buffer, buffer + sizeof buffer, real);
        }
        out.append(buffer, r.ptr);
    }
}

std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

// An event "end" with level 3 gives {"event": "end", "params": {"level": 3}}. Parameters come in
// the map's sorted order.
std::string JsonLinesAnalytics::EventLine(std::string_view event, const AnalyticsParams& params) {
    std::string out = "{\"event\": ";
    AppendString(out, event);
    out += ", \"params\": {";
    bool first = true;
    for (const auto& [name, value] : params) {
        if (!first) out += ", ";
        first = false;
        AppendString(out, name);
        out += ": ";
        AppendValue(out, value);
    }
    out += "}}";
    return out;
}

// The thread starts here and uses the mutex, queue and flags at once, so _writer must be declared
// after them in the class.
JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file)
    : _file(std::move(file)), _writer([this] { WriterLoop(); }) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_one();
    // The writer empties the queue before it returns, so its last failures are there for the
    // report.
    _writer.join();
    ReportFailures();
}

void JsonLinesAnalytics::Send(std::string_view event, const AnalyticsParams& params) {
    std::string line = EventLine(event, params);
    line += '\n';
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(line));
    }
    _wake.notify_one();
    ReportFailures();
}

void JsonLinesAnalytics::Flush() {
    {
        std::unique_lock lock(_mutex);
        // An empty queue is not enough: the last batch may still be on its way to the file.
        _idle.wait(lock, [this] { return _queue.empty() && !_writing; });
    }
    ReportFailures();
}

void JsonLinesAnalytics::WriterLoop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
        if (_queue.empty()) return; // stopping, and everything is written
        std::string batch;
        while (!_queue.empty()) {
            batch += _queue.front();
            _queue.pop_front();
        }
        _writing = true;
        // With the lock released, Send can queue more lines while the disk is busy.
        lock.unlock();
        std::string error;
        const bool ok = Append(batch, error);
        lock.lock();
        _writing = false;
        // The batch is not queued again, so its unwritten lines are lost.
        if (!ok) _failures.push_back(std::move(error));
        _idle.notify_all();
    }
}

bool JsonLinesAnalytics::Append(const std::string& lines, std::string& error) {
    std::error_code ec;
    // The error code is not looked at: if the directory is still missing, the open below fails and
    // is reported.
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
    // Opened for each batch: a file moved away or deleted meanwhile is simply started again.
    const int fd = ::open(_file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return error = ErrnoText("open"), false;
    std::string data;
    // A line cut short by a crash would swallow the next one: start on a line of its own.
    struct stat info {};
    char last = '\n';
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1)
        last = '\n';
    if (last != '\n') data += '\n';
    data += lines;
    std::size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? ErrnoText("write") : std::string("write: nothing written");
            ok = false;
            break;
        }
        // write may take part of the data: 60 of 100 bytes leaves 40 for the next round.
        done += static_cast<std::size_t>(n);
    }
    // close can report a late write error; an earlier error is kept.
    if (::close(fd) != 0 && ok) ok = false, error = ErrnoText("close");
    return ok;
}

void JsonLinesAnalytics::ReportFailures() {
    std::vector<std::string> failures;
    {
        std::lock_guard lock(_mutex);
        // Swapped out under the lock and logged without it, so each failure is logged once and the
        // writer is not held up.
        failures.swap(_failures);
    }
    for (const auto& f : failures)
        engine::Log::Error("Analytics: events not written to \"" + _file.string() + "\" (" + f +
                           ")");
}

} // namespace platform

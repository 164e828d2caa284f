#pragma once
// HTTP GET that never blocks the caller: a download is started, then polled (once a frame) until
// it has ended. Published as the engine service HttpClient; game code reads it from there.
//
//   auto download = client.Get(url);
//   while (!download->Poll()) co_await engine::NextFrame{};
//   if (download->Error().empty()) Use(download->Body());
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

struct HttpLimits {
    /// Until the connection (TLS included) is up.
    std::chrono::milliseconds connectTimeout{10000};
    /// The whole transfer, redirects included.
    std::chrono::milliseconds totalTimeout{20000};
    /// Counted as the body arrives: a longer body ends the download with an error.
    std::size_t maxBodyBytes = 64 * 1024;
    int maxRedirects = 5;
    /// How long one Poll may wait for the transfer to end. Zero (the game's setting): not at
    /// all, so no frame waits for the network. A headless run whose outcome must not depend on
    /// the machine's speed waits, so that a request takes no game time.
    std::chrono::milliseconds pollWait{0};
};

/// One request in flight. Destroying it cancels the transfer at once.
class HttpDownload {
public:
    virtual ~HttpDownload() = default;
    /// Moves the transfer on as far as it can go without waiting; true once it has ended.
    virtual bool Poll() = 0;
    /// Once ended: empty on success, else what went wrong (a time-out, a refused connection,
    /// an HTTP status of 400 or more, a body over the limit...).
    virtual const std::string& Error() const = 0;
    /// Once ended: the body received (on failure, what had arrived).
    virtual const std::string& Body() const = 0;
    /// Once ended: the last HTTP status, 0 when none was received.
    virtual long Status() const = 0;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    /// Starts a GET; does not wait for anything. Only http and https addresses are fetched (and
    /// only those followed on a redirect); any other ends with an error at the first Poll.
    virtual std::unique_ptr<HttpDownload> Get(const std::string& url) = 0;
};

} // namespace platform

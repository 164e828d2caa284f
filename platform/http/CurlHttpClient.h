#pragma once
// The HTTP client on libcurl's multi interface: each Poll does what the sockets allow at that
// moment and returns, so a transfer advances once a frame and never holds the frame up (unless
// HttpLimits::pollWait asks a poll to wait for the end). Host names are resolved on curl's own
// resolver thread. TLS peers and host names are verified.
#include "platform/http/HttpClient.h"

#include <functional>
#include <memory>

namespace engine {
class Engine;
}

namespace platform {

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(HttpLimits limits = {});
    std::unique_ptr<HttpDownload> Get(const std::string& url) override;
    const HttpLimits& Limits() const { return _limits; }

    /// The defaults, with GLIMMET_HTTP_CONNECT_TIMEOUT_MS, GLIMMET_HTTP_TIMEOUT_MS and
    /// GLIMMET_HTTP_POLL_WAIT_MS applied when set to a positive number of milliseconds.
    static HttpLimits LimitsFromEnvironment();

private:
    HttpLimits _limits;
};

/// An installer for the runners: publishes a CurlHttpClient as the engine service HttpClient.
std::function<std::shared_ptr<void>(engine::Engine&)>
InstallHttp(HttpLimits limits = CurlHttpClient::LimitsFromEnvironment());

} // namespace platform

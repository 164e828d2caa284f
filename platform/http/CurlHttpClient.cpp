/*
 * Runs each HTTP GET as a libcurl transfer that moves on only when its owner polls, with no thread
 * of its own here. A download is set up in its constructor; Poll drives it through Step, which
 * hands curl's result to Finish, and End records a failure. Once Poll answers true, an empty Error
 * means a 2xx status with the whole body received. InstallHttp makes a client the engine's service
 * for the life of the pointer it returns.
 */
#include "platform/http/CurlHttpClient.h"

#include "engine/core/Engine.h"
#include "engine/core/EnvNumber.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <curl/curl.h>
#include <mutex>
#include <string_view>

namespace platform {
namespace {

// libcurl's global set-up must come before its handles are used; the once flag lets several
// clients be made.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class CurlDownload final : public HttpDownload {
public:
    CurlDownload(const std::string& url, const HttpLimits& limits)
        : _maxBody(limits.maxBodyBytes), _pollWait(limits.pollWait) {
        _easy = curl_easy_init();
        _multi = curl_multi_init();
        if (!_easy || !_multi) {
            // End marks the download done, so Poll answers true at once and Step never touches the
            // null handles.
            End("cannot start a transfer");
            return;
        }
        curl_easy_setopt(_easy, CURLOPT_URL, url.c_str());
        // curl keeps this pointer, and the one to this object given as WRITEDATA, so the object
        // must stay at one address while the transfer lives.
        curl_easy_setopt(_easy, CURLOPT_ERRORBUFFER, _errorBuffer);
        curl_easy_setopt(_easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // The limit is repeated for redirects, so a server cannot send the transfer on to a file:
        // address.
        curl_easy_setopt(_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(_easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(_easy, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
        curl_easy_setopt(_easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(limits.connectTimeout.count()));
        curl_easy_setopt(_easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
        // This stops a body whose announced length is too large; Write counts the bytes of one
        // that announces none.
        curl_easy_setopt(_easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(limits.maxBodyBytes));
        curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps curl from using signals for its timeouts, which would be unsafe in a program with
        // several threads.
        curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(_easy, CURLOPT_USERAGENT, "Glimmet");
        curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &CurlDownload::Write);
        curl_easy_setopt(_easy, CURLOPT_WRITEDATA, this);
#if LIBCURL_VERSION_NUM >= 0x075700
        // A cancelled transfer must not wait for a resolver thread that is stuck on DNS.
        curl_easy_setopt(_easy, CURLOPT_QUICK_EXIT, 1L);
#endif
        if (curl_multi_add_handle(_multi, _easy) != CURLM_OK) End("cannot start a transfer");
    }

    ~CurlDownload() override {
        // The easy handle leaves the multi handle before either is freed, the order libcurl asks
        // for. Destroying an unfinished download cancels it this way.
        if (_multi && _easy) curl_multi_remove_handle(_multi, _easy);
        if (_easy) curl_easy_cleanup(_easy);
        if (_multi) curl_multi_cleanup(_multi);
    }

    bool Poll() override {
        // With a wait of 0 this does one Step and returns without blocking. With 120 ms and a
        // quiet socket it waits 50, 50 and then about 20.
        const auto until = std::chrono::steady_clock::now() + _pollWait;
        while (!Step()) {
            // Rounded up, so that a remainder below a millisecond still counts as time left and is
            // not cut to 0.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            // Wakes as soon as a socket has something; short waits keep curl's timers honest.
            curl_multi_poll(_multi, nullptr, 0,
                            static_cast<int>(std::min<long long>(left.count(), 50)), nullptr);
        }
        return true;
    }

    const std::string& Error() const override {
        return _error;
    }
    const std::string& Body() const override {
        return _body;
    }
    long Status() const override {
        return _status;
    }

private:
    /// Does what the sockets allow now; true once the transfer has ended.
    bool Step() {
        // Makes Poll harmless to call again after the end: curl is not run any more and the result
        // stays as it is.
        if (_done) return true;
        int running = 0;
        const CURLMcode mc = curl_multi_perform(_multi, &running);
        if (mc != CURLM_OK) {
            End(curl_multi_strerror(mc));
            return true;
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(_multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) Finish(msg->data.result);
        }
        return _done;
    }

    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
        auto* d = static_cast<CurlDownload*>(self);
        const std::size_t n = size * count;
        // Compared by subtraction because n plus the body's size could overflow; the body never
        // exceeds _maxBody, so the difference cannot wrap. With a limit of 10 and 8 bytes held, a
        // chunk of 2 fits and a chunk of 3 aborts.
        if (n > d->_maxBody - d->_body.size()) {
            d->_bodyTooLong = true;
            return 0; // anything but n aborts the transfer
        }
        d->_body.append(data, n);
        return n;
    }

    void Finish(CURLcode result) {
        // Read before the outcome is judged, so Status also answers for failed transfers; it is 0
        // when no response came.
        curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &_status);
        // Checked first, because an abort from Write reaches here as a plain write error that
        // would hide the real cause.
        if (_bodyTooLong || result == CURLE_FILESIZE_EXCEEDED) {
            End("body longer than " + std::to_string(_maxBody) + " bytes");
        } else if (result != CURLE_OK) {
            // The buffer's text is usually more specific than the general one for the code, but
            // curl may leave it empty.
            End(_errorBuffer[0] != '\0' ? std::string(_errorBuffer)
                                        : std::string(curl_easy_strerror(result)));
        } else if (_status < 200 || _status >= 300) {
            // Redirects are followed by curl, so this is the status of the last response.
            End("HTTP status " + std::to_string(_status));
        } else {
            _done = true;
        }
    }

    void End(std::string error) {
        // An empty error would read as success, so a failure always gets some text.
        _error = error.empty() ? std::string("transfer failed") : std::move(error);
        _done = true;
    }

    CURL* _easy = nullptr;
    CURLM* _multi = nullptr;
    std::size_t _maxBody;
    std::chrono::milliseconds _pollWait;
    std::string _body;
    std::string _error;
    long _status = 0;
    bool _bodyTooLong = false;
    bool _done = false;
    char _errorBuffer[CURL_ERROR_SIZE] = {};
};

} // namespace

CurlHttpClient::CurlHttpClient(HttpLimits limits) : _limits(limits) {
    GlobalInit();
}

std::unique_ptr<HttpDownload> CurlHttpClient::Get(const std::string& url) {
    return std::make_unique<CurlDownload>(url, _limits);
}

HttpLimits CurlHttpClient::LimitsFromEnvironment() {
    HttpLimits limits;
    // An hour at most: past that a request is stuck, and larger values overflow clock sums.
    constexpr long long kHourMs = 3'600'000;
    // The lower bound is 1 because libcurl takes 0 as no limit for the total time and as its own
    // default for connecting.
    limits.connectTimeout = std::chrono::milliseconds(engine::EnvInteger(
        "GLIMMET_HTTP_CONNECT_TIMEOUT_MS", limits.connectTimeout.count(), 1, kHourMs));
    limits.totalTimeout = std::chrono::milliseconds(
        engine::EnvInteger("GLIMMET_HTTP_TIMEOUT_MS", limits.totalTimeout.count(), 1, kHourMs));
    // A frame's wait: a minute at most.
    limits.pollWait =
        std::chrono::milliseconds(engine::EnvInteger("GLIMMET_HTTP_POLL_WAIT_MS", 0, 0, 60'000));
    return limits;
}

std::function<std::shared_ptr<void>(engine::Engine&)> InstallHttp(HttpLimits limits) {
    return [limits](engine::Engine& engine) -> std::shared_ptr<void> {
        auto* client = new CurlHttpClient(limits);
        engine.SetService<HttpClient>(client);
        engine::Engine* host = &engine;
        // The deleter takes the service off before freeing the client, and only if it is still
        // this one, so a client set later stays in place. It uses the engine, which must therefore
        // outlive the returned pointer.
        return std::shared_ptr<void>(client, [host](void* p) {
            auto* c = static_cast<CurlHttpClient*>(p);
            if (host->Service<HttpClient>() == c) host->SetService<HttpClient>(nullptr);
            delete c;
        });
    };
}

} // namespace platform

#pragma once
// A TCP server on 127.0.0.1 for tests of HTTP clients, friendly or hostile: each connection is
// served on a thread of its own by a behaviour (answer, stay silent, trickle, never end, close
// early, redirect). Stopping the server ends every behaviour and joins its threads.
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

/// A TCP socket bound to a free port of 127.0.0.1, listening with this backlog (a negative one:
/// not listening, so that connections to the port are refused). Sets `port`.
inline int LoopbackSocket(int backlog, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (backlog >= 0) ::listen(fd, backlog);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

/// A loopback port with nothing listening on it: connections are refused.
inline int RefusedPort() {
    int port = 0;
    ::close(LoopbackSocket(-1, port));
    return port;
}

class LoopbackServer {
public:
    /// Serves one connection; `request` is the request head (up to the blank line).
    using Behaviour = std::function<void(LoopbackServer&, int fd, const std::string& request)>;

    explicit LoopbackServer(Behaviour behaviour) : _behaviour(std::move(behaviour)) {
        _listen = LoopbackSocket(16, _port);
        _acceptor = std::thread([this] { AcceptLoop(); });
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return _port; }
    /// "http://127.0.0.1:PORT"
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(_port); }
    bool Stopping() const { return _stopping.load(); }

    /// The request heads received so far (first line and headers).
    std::vector<std::string> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    int RequestCount() const { return static_cast<int>(Requests().size()); }
    /// Connections whose behaviour has returned (the socket is then closed by the server).
    int Finished() const { return _finished.load(); }
    /// The client closed a connection that this server was holding open.
    int ClosedByClient() const { return _closedByClient.load(); }

    void Stop() {
        if (_stopping.exchange(true)) return;
        ::shutdown(_listen, SHUT_RDWR);
        if (_acceptor.joinable()) _acceptor.join();
        ::close(_listen);
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(_mutex);
            workers.swap(_workers);
            // Unblocks a behaviour stuck in send to a client that stopped reading.
            for (int fd : _open)
                ::shutdown(fd, SHUT_RDWR);
        }
        for (auto& w : workers)
            w.join();
    }

    // --- Helpers for behaviours ---

    /// Sends all of `data`; false once the peer is gone.
    static bool Send(int fd, std::string_view data) {
        while (!data.empty()) {
            const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    /// Waits up to `ms` for the client to close; true when it did.
    bool WaitForClientClose(int fd, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!Stopping() && std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buffer[256];
                if (::recv(fd, buffer, sizeof buffer, 0) <= 0) {
                    ++_closedByClient;
                    return true;
                }
            }
        }
        return false;
    }
    /// Sleeps up to `ms`, less when the server stops.
    void Nap(int ms) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!Stopping() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    static std::string Head(int status, std::string_view reason, std::string_view headers) {
        return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n" +
               std::string(headers) + "\r\n";
    }

    // --- Behaviours ---

    /// A complete reply with this status and body.
    static Behaviour Reply(int status, std::string body, std::string headers = "") {
        return [=](LoopbackServer&, int fd, const std::string&) {
            Send(fd, Head(status, status < 400 ? "OK" : "Error",
                          headers + "Content-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n") +
                         body);
        };
    }
    /// Accepts, reads the request, never answers (until the client or the server gives up).
    static Behaviour Silent() {
        return
            [](LoopbackServer& s, int fd, const std::string&) { s.WaitForClientClose(fd, 60'000); };
    }
    /// Announces a body of 1000 bytes and sends one byte every `ms` milliseconds.
    static Behaviour Trickle(int ms) {
        return [ms](LoopbackServer& s, int fd, const std::string&) {
            if (!Send(fd, Head(200, "OK", "Content-Length: 1000\r\n"))) return;
            for (int i = 0; i < 1000 && !s.Stopping(); ++i) {
                if (!Send(fd, "x")) return;
                if (s.WaitForClientClose(fd, ms)) return;
            }
        };
    }
    /// A body without a length that never ends.
    static Behaviour Endless() {
        return [](LoopbackServer& s, int fd, const std::string&) {
            if (!Send(fd, Head(200, "OK", "Connection: close\r\n"))) return;
            const std::string chunk(16 * 1024, 'D');
            while (!s.Stopping() && Send(fd, chunk)) {
            }
        };
    }
    /// Announces 100 bytes, sends two, closes.
    static Behaviour EarlyClose() {
        return [](LoopbackServer&, int fd, const std::string&) {
            Send(fd, Head(200, "OK", "Content-Length: 100\r\n") + "DE");
        };
    }
    /// Redirects every request to `location`.
    static Behaviour Redirect(std::string location) {
        return [location](LoopbackServer&, int fd, const std::string&) {
            Send(fd,
                 Head(302, "Found",
                      "Location: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n"));
        };
    }

private:
    void AcceptLoop() {
        while (!Stopping()) {
            const int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) return;
            std::lock_guard lock(_mutex);
            _open.push_back(fd);
            _workers.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Serve(int fd) {
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos && !Stopping()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        if (head.find("\r\n\r\n") != std::string::npos) {
            {
                std::lock_guard lock(_mutex);
                _requests.push_back(head.substr(0, head.find("\r\n\r\n")));
            }
            _behaviour(*this, fd, head);
        }
        {
            std::lock_guard lock(_mutex);
            std::erase(_open, fd);
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
        ++_finished;
    }

    Behaviour _behaviour;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _finished{0};
    std::atomic<int> _closedByClient{0};
    mutable std::mutex _mutex;
    std::vector<std::string> _requests;
    std::vector<std::thread> _workers;
    std::vector<int> _open;
    std::thread _acceptor;
};

} // namespace testsupport

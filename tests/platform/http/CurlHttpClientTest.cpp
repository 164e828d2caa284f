/*
 * Checks the curl client against small servers on the loopback address that behave well, badly or
 * not at all. Most tests go through Fetch, which polls a download as a frame loop does and gathers
 * its error, body and status. The limits are set very short, so that a time-out, an oversized body
 * or a redirect loop ends a request within a second. The rest covers dropping a download, limits
 * from the environment and polls that may wait.
 */
#include "platform/http/CurlHttpClient.h"

#include "tests/support/LoopbackServer.h"
#include "tests/support/ThreadClock.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackServer;

// What is left of a download after it has ended; an empty error means success. `longestPoll` keeps
// the cost of the most expensive single Poll.
struct Outcome {
    std::string error;
    std::string body;
    long status = 0;
    testsupport::LongestCall longestPoll;
};

/// Polls as a frame loop would, until the download ends or `giveUp` has passed.
Outcome Fetch(platform::HttpClient& client, const std::string& url,
              std::chrono::milliseconds giveUp = 10s) {
    // Ten seconds is far beyond the 700 ms of ShortLimits, so giving up means that the client
    // failed to keep its own limit. The text used then matches none of the expected error
    // fragments, so the test fails visibly.
    const auto start = std::chrono::steady_clock::now();
    auto download = client.Get(url);
    Outcome out;
    for (;;) {
        if (out.longestPoll.Measure([&] { return download->Poll(); })) break;
        if (std::chrono::steady_clock::now() - start > giveUp) {
            out.error = "test gave up";
            return out;
        }
        std::this_thread::sleep_for(1ms);
    }
    out.error = download->Error();
    out.body = download->Body();
    out.status = download->Status();
    return out;
}

// The connect limit lies below the total one so that a test can tell which of the two ended a
// request.
platform::HttpLimits ShortLimits() {
    platform::HttpLimits limits;
    limits.connectTimeout = 300ms;
    limits.totalTimeout = 700ms;
    limits.maxBodyBytes = 4096;
    limits.maxRedirects = 3;
    return limits;
}

TEST(CurlHttpClient, DownloadsABodyAsItIs) {
    LoopbackServer server(LoopbackServer::Reply(200, "DE\r\n"));
    platform::CurlHttpClient client(ShortLimits());
    const Outcome out = Fetch(client, server.Base() + "/country");
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(out.body, "DE\r\n");
    EXPECT_EQ(out.status, 200);
    ASSERT_EQ(server.RequestCount(), 1);
    // rfind with position 0 looks at the start alone, so this checks that the request begins with
    // exactly this line.
    EXPECT_EQ(server.Requests()[0].rfind("GET /country HTTP/1.1\r\n", 0), 0u);
}

// The fragments lack their first letter where curl's wording may begin with a capital or a small
// one: "imed out" fits both "Timed out" and "timed out".
struct Hostile {
    const char* name;
    LoopbackServer::Behaviour behaviour;
    const char* errorFragment;
};

// Every one of them ends with an error, within the limits, and no single poll waits on it.
TEST(CurlHttpClient, HostileServersEndWithAnErrorWithinTheLimits) {
    // The trickling server sends a byte every 1000 ms, so the connection is not dead, but the
    // total limit of 700 ms still ends it. The 5000 byte reply exceeds the cap of 4096 by its
    // announced length already.
    const Hostile cases[] = {
        {"HTTP 500", LoopbackServer::Reply(500, "DE\n"), "HTTP status 500"},
        {"HTTP 404", LoopbackServer::Reply(404, ""), "HTTP status 404"},
        {"silent", LoopbackServer::Silent(), "imed out"},
        {"one byte a second", LoopbackServer::Trickle(1000), "imed out"},
        {"endless body", LoopbackServer::Endless(), "body longer than 4096 bytes"},
        {"announced body over the cap", LoopbackServer::Reply(200, std::string(5000, 'x')),
         "body longer than 4096 bytes"},
        {"early close", LoopbackServer::EarlyClose(), "transfer closed"},
        {"redirect loop", LoopbackServer::Redirect("/again"), "edirects"},
        {"redirect to a file", LoopbackServer::Redirect("file:///etc/passwd"), "rotocol"},
        {"redirect to ftp", LoopbackServer::Redirect("ftp://127.0.0.1/x"), "rotocol"},
    };
    // One client serves all the cases, so a request that failed must not spoil the next one.
    platform::CurlHttpClient client(ShortLimits());
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.behaviour);
        const Outcome out = Fetch(client, server.Base() + "/");
        // The error names the limit that ended it (a time-out, not a give-up of the test).
        EXPECT_NE(out.error.find(c.errorFragment), std::string::npos) << out.error;
        EXPECT_LE(out.body.size(), 4096u);
        // A password file would contain this text; finding it would mean that the redirect to a
        // file had been followed.
        EXPECT_EQ(out.body.find("root:"), std::string::npos);
        // A poll does only what the sockets allow at once: its CPU time is small whatever the
        // server does (wall time is the machine's load; bench_network_frames measures it).
        EXPECT_LT(out.longestPoll.cpu, 20ms);
    }
}

TEST(CurlHttpClient, ARefusedConnectionFailsAtOnce) {
    platform::CurlHttpClient client(ShortLimits());
    // Nothing listens on this port, so the system refuses the connection straight away and the
    // error must speak of connecting, not of time.
    const Outcome out =
        Fetch(client, "http://127.0.0.1:" + std::to_string(testsupport::RefusedPort()) + "/");
    EXPECT_NE(out.error.find("onnect"), std::string::npos) << out.error;
    // Not waited out.
    EXPECT_EQ(out.error.find("imeout"), std::string::npos) << out.error;
    EXPECT_EQ(out.error.find("imed out"), std::string::npos) << out.error;
}

TEST(CurlHttpClient, AConnectionThatIsNeverTakenUpEndsAtTheConnectTimeOut) {
    // A listener that never accepts, its backlog already full: further handshakes go unanswered.
    int port = 0;
    // Port 0 lets the system choose a free port, which comes back in `port`. The socket has the
    // smallest backlog, so a few connections fill it.
    const int listener = testsupport::LoopbackSocket(0, port);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    std::vector<int> fillers;
    // The sockets do not block, so connect returns at once even when its handshake gets no answer.
    // They stay open until the fetch is over to keep the queue full.
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(fd);
    }
    // Gives the handshakes time to settle before the client joins the queue.
    std::this_thread::sleep_for(50ms);

    platform::CurlHttpClient client(ShortLimits());
    const Outcome out = Fetch(client, "http://127.0.0.1:" + std::to_string(port) + "/");
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
    // The connect time-out ended it, not the total one ("Operation timed out after ..."):
    // curl words it "Failed to connect ... Timeout was reached" or "Connection timed out".
    EXPECT_NE(out.error.find("onnect"), std::string::npos) << out.error;
    EXPECT_TRUE(out.error.find("imeout") != std::string::npos ||
                out.error.find("imed out") != std::string::npos)
        << out.error;
    EXPECT_EQ(out.error.find("Operation"), std::string::npos) << out.error;
}

TEST(CurlHttpClient, FetchesOnlyHttpAndHttps) {
    platform::CurlHttpClient client(ShortLimits());
    // Asked for directly here, whereas the hostile servers reach such schemes by a redirect; both
    // ways have to be closed.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        const Outcome out = Fetch(client, url);
        EXPECT_NE(out.error, "");
        EXPECT_EQ(out.body, "");
    }
}

TEST(CurlHttpClient, FollowsARedirectWithinTheLimit) {
    // The target comes first because the redirect needs its address. One hop is within the limit
    // of 3, and the body must be that of the second server.
    LoopbackServer target(LoopbackServer::Reply(200, "FR\n"));
    LoopbackServer hop(LoopbackServer::Redirect(target.Base() + "/country"));
    platform::CurlHttpClient client(ShortLimits());
    const Outcome out = Fetch(client, hop.Base() + "/");
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(out.body, "FR\n");
}

TEST(CurlHttpClient, DroppingADownloadClosesItsConnectionAtOnce) {
    LoopbackServer server(LoopbackServer::Silent());
    platform::CurlHttpClient client(ShortLimits());
    auto download = client.Get(server.Base() + "/");
    const auto start = std::chrono::steady_clock::now();
    // The request has to be on the wire before the drop, or there would be no connection to close.
    // The server stays silent, so each poll must report an unfinished download.
    while (server.RequestCount() == 0 && std::chrono::steady_clock::now() - start < 2s) {
        EXPECT_FALSE(download->Poll());
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(server.RequestCount(), 1);
    // No poll follows, so destroying the download has to close the socket by itself. Both loops
    // share the 2 s counted from `start`.
    download.reset();
    while (server.ClosedByClient() == 0 && std::chrono::steady_clock::now() - start < 2s)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(server.ClosedByClient(), 1);
}

TEST(CurlHttpClient, LimitsComeFromTheEnvironmentWhenValid) {
    ::setenv("GLIMMET_HTTP_CONNECT_TIMEOUT_MS", "1234", 1);
    ::setenv("GLIMMET_HTTP_TIMEOUT_MS", "-5", 1);
    ::setenv("GLIMMET_HTTP_POLL_WAIT_MS", "250", 1);
    // The variables are read during this call, so they can be removed again before the checks. The
    // negative total time-out is refused and leaves the default, without affecting the two valid
    // values.
    const platform::HttpLimits limits = platform::CurlHttpClient::LimitsFromEnvironment();
    ::unsetenv("GLIMMET_HTTP_CONNECT_TIMEOUT_MS");
    ::unsetenv("GLIMMET_HTTP_TIMEOUT_MS");
    ::unsetenv("GLIMMET_HTTP_POLL_WAIT_MS");
    EXPECT_EQ(limits.connectTimeout, 1234ms);
    EXPECT_EQ(limits.totalTimeout, platform::HttpLimits{}.totalTimeout);
    EXPECT_EQ(limits.pollWait, 250ms);
    // Read afresh with the variables gone: the earlier value is not remembered, and by default a
    // poll does not wait.
    EXPECT_EQ(platform::CurlHttpClient::LimitsFromEnvironment().pollWait, 0ms);
}

// With a poll wait, a request ends within the first poll (as far as the server allows), and a
// server that never answers holds that poll no longer than the wait.
TEST(CurlHttpClient, APollWaitFinishesTheRequestInOnePoll) {
    platform::HttpLimits limits = ShortLimits();
    // Far longer than the reply takes, so the one Poll below has to see the request through from
    // connecting to the last byte.
    limits.pollWait = 5s;
    platform::CurlHttpClient client(limits);
    {
        LoopbackServer server(LoopbackServer::Reply(200, "IT"));
        auto download = client.Get(server.Base());
        ASSERT_TRUE(download->Poll());
        EXPECT_EQ(download->Error(), "");
        EXPECT_EQ(download->Body(), "IT");
    }
    {
        LoopbackServer server(LoopbackServer::Silent());
        // Shorter than the 700 ms total limit, so the first poll comes back with the download
        // still unfinished.
        limits.pollWait = 100ms;
        platform::CurlHttpClient waitsLittle(limits);
        auto download = waitsLittle.Get(server.Base());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(download->Poll());
        EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
        // The time-outs still end it.
        const auto until = start + 5s;
        // The body can be empty because each poll itself waits for up to 100 ms. The total
        // time-out should end this after about 700 ms; the 5 s only keep a failure from hanging
        // the test.
        while (!download->Poll() && std::chrono::steady_clock::now() < until) {
        }
        EXPECT_NE(download->Error(), "");
    }
}

} // namespace

/*
 * Runs LocationService's country lookup as an engine routine, with the curl client talking to
 * servers on loopback, and checks the location, the log, the analytics event and the number of
 * requests. A test points a service at a server, starts a run and steps frames by hand until the
 * run ends. Engine time and real time are separate here: retry waits pass in stepped frames, while
 * requests take real time. The service object keeps its location from one run to the next, so
 * tests build a new one unless they want that value to carry over.
 */
#include "game/ads/LocationService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/app/MyApp.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/analytics/RecordingAnalytics.h"
#include "platform/http/CurlHttpClient.h"
#include "tests/support/LoopbackServer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackServer;
using Torvane::Main::App::LocationService;
using Torvane::Main::App::LocationServiceSettings;
using Torvane::Main::App::MyApp;

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// The short time-outs let an attempt against a silent server fail in well under a second, so
// several attempts fit inside the 20 s of real time that RunToEnd allows.
platform::HttpLimits ShortLimits() {
    platform::HttpLimits limits;
    limits.connectTimeout = 300ms;
    limits.totalTimeout = 600ms;
    limits.maxBodyBytes = 4096;
    return limits;
}

// Throws if the parameter holds anything but a string, so a changed parameter type fails the test.
std::string Text(const platform::AnalyticsValue& v) {
    return std::get<std::string>(v);
}

// Members are destroyed in reverse order of declaration, so the service goes first, then the event
// recorder, the log capture, the client and last the engine. Keep the service below the engine and
// the client when adding members.
class LocationTest : public ::testing::Test {
protected:
    // The application object has had its first frame: the app is active.
    LocationTest() {
        engine.SetService<platform::HttpClient>(&http);
        engine.CreateObject("MyApp")->AddComponent<MyApp>();
        engine.StepFrame(kFrame);
        engine::Log::SetEnabled(true); // a release build's app turns the log off
    }

    /// Every service at `base`.
    void PointAt(const std::string& base, std::string key = kKey) {
        // Replaces the service, so the location starts again from its initial value. Tests call
        // this only after the former run has ended, as a run belongs to the service it was started
        // from.
        service = std::make_unique<LocationService>(
            LocationServiceSettings{base, base, base, std::move(key)});
    }
    // Returns true if the run was over by the time it was started, which shows as a null id. The
    // id replaces the former one, so a test that still needs an earlier run must copy its id
    // first.
    bool Start(int serviceNumber, int maxRetries) {
        _id = engine.Routines().Start(service->GetIpCountry(serviceNumber, maxRetries), 1);
        return _id.IsNull();
    }
    /// Frames (with a short pause each, as the network takes real time) until the run ends.
    /// Returns the engine time it took.
    double RunToEnd() {
        // Measures engine time, not real time: a 14 s retry schedule is 840 frames, which pass in
        // a fraction of that on the clock.
        const double start = engine.RunningTime();
        const auto wallStart = std::chrono::steady_clock::now();
        // The limit on real time turns a run that never ends into a failed expectation below
        // instead of a hung test.
        while (engine.Routines().IsRunning(_id) &&
               std::chrono::steady_clock::now() - wallStart < 20s) {
            engine.StepFrame(kFrame);
            // Without this pause, frames would race ahead while a request is on its way, and the
            // engine time charged to it would grow.
            std::this_thread::sleep_for(100us);
        }
        EXPECT_FALSE(engine.Routines().IsRunning(_id));
        return engine.RunningTime() - start;
    }
    // Counts everything recorded since the last Clear, so a test with several runs must clear the
    // events before the run it wants to look at.
    const platform::RecordingAnalytics::Event& OnlyEvent() {
        EXPECT_EQ(events.Events().size(), 1u);
        return events.Events().back();
    }

    engine::Engine engine;
    platform::CurlHttpClient http{ShortLimits()};
    engine::LogCapture log;
    platform::RecordingAnalytics events;
    std::unique_ptr<LocationService> service;
    engine::RoutineId _id;
};

// The three reply shapes and what they make of odd replies, through the real client.
TEST_F(LocationTest, RepliesOfTheThreeServices) {
    // With a limit of three attempts, `requests` tells the two outcomes apart: 1 means the reply
    // settled the run, 3 means every attempt failed.
    struct Case {
        int serviceNumber;
        int status;
        std::string reply;
        std::string location;
        std::string errorText;
        int requests;
        bool inEU;
    };
    // The location of a service that has not yet read a country field from a reply; runs whose
    // attempts all fail leave it in place.
    const std::string initial = "*InitialValue*";
    // An odd or empty country still ends the run after one request, with a marker added to the
    // error text. An HTTP error or a reply of the wrong shape is tried again, and its message
    // appears once, not three times. "DE\r\n" is cut at the newline, which leaves "DE\r": three
    // characters, so it is marked and not matched as DE. Lower-case "de" passes without a marker
    // but is not matched either.
    const Case cases[] = {
        {2, 200, "DE\n", "DE", "*NoError*", 1, true},
        {2, 200, "DE\r\n", "DE\r", "*NoError**ErrorCountryNo2Chars*", 1, false},
        {2, 200, "XX\n", "XX", "*NoError**ErrorCountryXX*", 1, false},
        {2, 200, "GR\n", "GR", "*NoError*", 1, false},
        {2, 200, "de\n", "de", "*NoError*", 1, false},
        {2, 200, "", "*ErrorCountryIsEmpty*", "*NoError**ErrorCountryIsEmpty*", 1, false},
        {2, 200, "\xC3\x9C\n", "\xC3\x9C", "*NoError**ErrorCountryNo2Chars*", 1, false},
        {2, 500, "DE\n", initial, "*NoError*HTTP status 500", 3, false},
        {1, 200, "93.184.216.34<br>CH<br>Switzerland", "CH", "*NoError*", 1, true},
        {1, 200, "93.184.216.34<br><br>", "*ErrorCountryIsEmpty*", "*NoError**ErrorCountryIsEmpty*",
         1, false},
        {1, 200, "DE", initial, "*NoError*reply has no second piece", 3, false},
        {3, 200, "<result><country_code>FR</country_code></result>", "FR", "*NoError*", 1, true},
        {3, 200, "<response><country_code>FR</country_code></response>", initial,
         "*NoError*XML: no element \"result\"", 3, false},
        {3, 200, "<result><ip>1.2.3.4</ip></result>", initial,
         "*NoError*XML: no element \"country_code\" in \"result\"", 3, false},
        {3, 200, "<result><country_code/></result>", "*ErrorCountryIsEmpty*",
         "*NoError**ErrorCountryIsEmpty*", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        LoopbackServer server(LoopbackServer::Reply(c.status, c.reply));
        PointAt(server.Base());
        events.Clear();
        // The reply needs at least one later frame to arrive, so the run must still be going here.
        EXPECT_FALSE(Start(c.serviceNumber, 3));
        EXPECT_TRUE(service->IsWorking());
        RunToEnd();
        EXPECT_FALSE(service->IsWorking());
        EXPECT_EQ(service->Location(), c.location);
        EXPECT_EQ(server.RequestCount(), c.requests);
        EXPECT_EQ(service->IsInEU(), c.inEU);
        const auto& e = OnlyEvent();
        // Parameter names end in the service number: a run against service 2 reports Country2 and
        // CountryError2.
        const std::string n = std::to_string(c.serviceNumber);
        EXPECT_EQ(e.name, "{Torvane.Main.App.LocationService}");
        EXPECT_EQ(Text(e.params.at("Country" + n)), c.location);
        EXPECT_EQ(Text(e.params.at("CountryError" + n)), c.errorText);
    }
    EXPECT_TRUE(log.Contains(
        "{Torvane.Main.App.LocationService} Country2=DE; chars=2; CountryError2=*NoError*"));
    EXPECT_TRUE(
        log.Contains("Country2=DE\r; chars=3; CountryError2=*NoError**ErrorCountryNo2Chars*"));
    // The letter is two bytes in UTF-8 but counts as one character, so the length check does not
    // go by bytes.
    EXPECT_TRUE(log.Contains("Country2=\xC3\x9C; chars=1;"));
    EXPECT_TRUE(log.Contains("{Torvane.Main.App.LocationService} Raw location response: DE\n"));
}

TEST_F(LocationTest, RequestsGoToEachServicesPath) {
    // This reply gives none of the services a country that would end later runs at once, so one
    // object can make all three runs, with one attempt each.
    LoopbackServer server(LoopbackServer::Reply(200, "none"));
    PointAt(server.Base());
    for (int n : {1, 2, 3}) {
        Start(n, 1);
        RunToEnd();
    }
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(requests[0].rfind("GET / HTTP/1.1", 0), 0u);
    EXPECT_EQ(requests[1].rfind("GET /country HTTP/1.1", 0), 0u);
    EXPECT_EQ(requests[2].rfind("GET /check?access_key=" + std::string(kKey) +
                                    "&output=xml&fields=country_code HTTP/1.1",
                                0),
              0u);
}

// Network failures are retried after 1, 3, 10, 30 and 60 s of waiting; the run reports once.
TEST_F(LocationTest, AttemptsFollowTheWaitsUntilTheLimit) {
    struct Case {
        int maxRetries;
        double seconds;
    };
    // The wait also follows the last failed attempt: one attempt takes 1 s, three take 1 + 3 + 10
    // = 14 s, five take 1 + 3 + 10 + 30 + 60 = 104 s. With a limit of 0 the run ends at once but
    // still reports.
    for (const Case& c : {Case{0, 0.0}, Case{1, 1.0}, Case{3, 14.0}, Case{5, 104.0}}) {
        SCOPED_TRACE(c.maxRetries);
        PointAt("http://127.0.0.1:" + std::to_string(testsupport::RefusedPort()));
        events.Clear();
        log.Clear();
        const bool endedAtOnce = Start(2, c.maxRetries);
        EXPECT_EQ(endedAtOnce, c.maxRetries == 0);
        const double took = RunToEnd();
        // Game time: the waits, plus the frames each refused attempt takes to fail (how many
        // depends on the machine's speed, but never the shortest wait of the schedule).
        EXPECT_GE(took, c.seconds - 0.02);
        EXPECT_LT(took, c.seconds + 1.0);
        // The limit counts attempts in total, not repeats after a first one.
        EXPECT_EQ(log.Count("Connecting to location service"), c.maxRetries);
        EXPECT_EQ(service->Location(), "*InitialValue*");
        const std::string error = Text(OnlyEvent().params.at("CountryError2"));
        // Leaving out the first letter matches both "Connect" and "connect" in the client's
        // message.
        if (c.maxRetries > 0)
            EXPECT_NE(error.find("onnect"), std::string::npos) << error;
        else
            EXPECT_EQ(error, "*NoError*");
    }
}

TEST_F(LocationTest, AFoundCountryEndsEveryLaterRunAtOnce) {
    LoopbackServer server(LoopbackServer::Reply(200, "ip<br>DE<br>"));
    PointAt(server.Base());
    Start(1, 3);
    RunToEnd();
    ASSERT_EQ(service->Location(), "DE");
    events.Clear();
    // Service 2 would be a different request, yet the country found through service 1 is enough to
    // end the run before any request or event.
    EXPECT_TRUE(Start(2, 3));
    EXPECT_TRUE(log.Contains(
        "{Torvane.Main.App.LocationService} already getting (or have got) ip country"));
    EXPECT_TRUE(events.Events().empty());
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(service->Location(), "DE");
}

TEST_F(LocationTest, ARunWhileAnotherWorksEndsAtOnce) {
    LoopbackServer server(LoopbackServer::Silent());
    PointAt(server.Base());
    EXPECT_FALSE(Start(1, 1));
    // The next Start overwrites _id, so the first run's id is kept to check that the refused
    // second run did not disturb it.
    const engine::RoutineId first = _id;
    EXPECT_TRUE(Start(2, 1));
    EXPECT_EQ(log.Count("already getting (or have got) ip country"), 1);
    EXPECT_TRUE(engine.Routines().IsRunning(first));
}

TEST_F(LocationTest, AnEarlierValueCarriesOverIntoARunThatOnlyFailsOnTheNetwork) {
    {
        // "XX" is stored as the location but carries an error marker, so it does not count as
        // found and the next run goes ahead.
        LoopbackServer server(LoopbackServer::Reply(200, "XX\n"));
        PointAt(server.Base());
        Start(2, 3);
        RunToEnd();
    }
    ASSERT_EQ(service->Location(), "XX");
    events.Clear();
    // The same object, now without a server.
    Start(7, 1);
    RunToEnd();
    EXPECT_TRUE(log.Contains("{Torvane.Main.App.LocationService} no server !!!"));
    // The failed run reports the location left by the earlier one, under its own number 7.
    EXPECT_EQ(Text(OnlyEvent().params.at("Country7")), "XX");
    EXPECT_NE(Text(OnlyEvent().params.at("CountryError7")), "*NoError*");
}

TEST_F(LocationTest, AnInactiveAppMakesNoAttempt) {
    LoopbackServer server(LoopbackServer::Reply(200, "DE\n"));
    PointAt(server.Base());
    engine.SendQuit();
    ASSERT_FALSE(MyApp::IsActive());
    // Unlike a run refused because a country is already known, this one still sends its event,
    // with the error text untouched.
    EXPECT_TRUE(Start(2, 3));
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_EQ(service->Location(), "*InitialValue*");
    EXPECT_EQ(Text(OnlyEvent().params.at("CountryError2")), "*NoError*");
}

TEST_F(LocationTest, QuittingBetweenAttemptsEndsTheRunAtTheNextCheck) {
    PointAt("http://127.0.0.1:" + std::to_string(testsupport::RefusedPort()));
    Start(2, 3);
    // Ten seconds of frames leave ample room for the second attempt, which is due after the first
    // 1 s wait. The loop stops as soon as that attempt is logged, so the quit comes before a
    // third.
    for (int i = 0; i < 60 * 10 && log.Count("Connecting to location service") < 2; ++i)
        engine.StepFrame(kFrame);
    ASSERT_EQ(log.Count("Connecting to location service"), 2);
    engine.SendQuit();
    RunToEnd();
    EXPECT_EQ(log.Count("Connecting to location service"), 2);
    EXPECT_EQ(events.Events().size(), 1u);
}

TEST_F(LocationTest, TheAccessKeyIsNeverLoggedNorReported) {
    LoopbackServer server(LoopbackServer::Reply(200, std::string("<result><error>key ") + kKey +
                                                         " is not valid</error></result>"));
    PointAt(server.Base());
    Start(3, 2);
    RunToEnd();
    ASSERT_EQ(server.RequestCount(), 2);
    // Shows that the key really was sent; otherwise the searches below would pass without proving
    // anything.
    EXPECT_NE(server.Requests()[0].find(kKey), std::string::npos);
    // The key is left out of the logged address altogether, while a key coming back in a reply is
    // replaced by asterisks.
    EXPECT_TRUE(log.Contains("Connecting to location service " + server.Base() +
                             "/check?access_key=&output=xml&fields=country_code"));
    EXPECT_TRUE(log.Contains("Raw location response: <result><error>key *** is not valid"));
    for (const engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
    for (const auto& [name, value] : OnlyEvent().params)
        EXPECT_EQ(Text(value).find(kKey), std::string::npos) << name;
}

// The key travels in service 3's request only; a service that echoes the request line, as the
// country or as a reply that is not even XML, hands it back.
TEST_F(LocationTest, AServiceThatEchoesTheRequestLeaksNoKeyToTheLogOrTheAnalyticsFile) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("glimmet-echo-" + std::to_string(::getpid()) + ".jsonl");
    // Both passes write to this one file and the checks after the loop read lines from the first,
    // so lines left by an earlier process with the same id must go first.
    std::filesystem::remove(file);
    for (bool asCountry : {true, false}) {
        SCOPED_TRACE(asCountry ? "echoed as the country" : "echoed as the reply");
        LoopbackServer server([asCountry](LoopbackServer&, int fd, const std::string& request) {
            const std::string line = request.substr(0, request.find('\r'));
            std::string escaped; // the request line as XML text
            // A bare ampersand would make the reply invalid XML, and the first pass would then
            // test an unreadable reply instead of a country. The parser turns the escaped form
            // back into "&", as the checks below expect.
            for (char c : line)
                escaped += c == '&' ? std::string("&amp;") : std::string(1, c);
            const std::string body =
                asCountry ? "<result><country_code>" + escaped + "</country_code></result>" : line;
            LoopbackServer::Send(
                fd, LoopbackServer::Head(200, "OK",
                                         "Content-Length: " + std::to_string(body.size()) +
                                             "\r\nConnection: close\r\n") +
                        body);
        });
        PointAt(server.Base());
        log.Clear();
        {
            platform::JsonLinesAnalytics sink(file);
            platform::Analytics::SetCurrent(&sink);
            Start(3, 1);
            RunToEnd();
            // The recorder is put back before the block ends, because the file sink is destroyed
            // there and must not stay the current one.
            platform::Analytics::SetCurrent(&events);
        }
        ASSERT_EQ(server.RequestCount(), 1);
        EXPECT_NE(server.Requests()[0].find(kKey), std::string::npos);
        EXPECT_TRUE(log.Contains("/check?access_key=***&output=xml"));
        for (const engine::LogLine& line : log.Lines())
            EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
    }
    std::ifstream in(file);
    std::stringstream written;
    written << in.rdbuf();
    // Comes from the first pass, where the echoed request line was taken as the country; only the
    // key in it has been replaced.
    EXPECT_NE(written.str().find("\"Country3\": \"GET /check?access_key=***&output=xml"),
              std::string::npos)
        << written.str();
    EXPECT_EQ(written.str().find(kKey), std::string::npos) << written.str();
    std::filesystem::remove(file);
}

TEST_F(LocationTest, WithoutAKeyServiceThreeIsNotAsked) {
    // The server would answer with a good country, so a request made by mistake would show in both
    // the count and the location.
    LoopbackServer server(
        LoopbackServer::Reply(200, "<result><country_code>FR</country_code></result>"));
    PointAt(server.Base(), "");
    Start(3, 3);
    RunToEnd();
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_EQ(service->Location(), "*InitialValue*");
    EXPECT_EQ(Text(OnlyEvent().params.at("CountryError3")), "*NoError*no access key for service 3");
}

TEST_F(LocationTest, StoppingARunMidDownloadClosesTheConnection) {
    LoopbackServer server(LoopbackServer::Silent());
    PointAt(server.Base());
    Start(1, 3);
    const auto wallStart = std::chrono::steady_clock::now();
    // Waits until the server has the request, so that the stop falls while the client is waiting
    // for a reply.
    while (server.RequestCount() == 0 && std::chrono::steady_clock::now() - wallStart < 5s) {
        engine.StepFrame(kFrame);
        std::this_thread::sleep_for(100us);
    }
    ASSERT_EQ(server.RequestCount(), 1);
    engine.Routines().Stop(_id);
    // The routine is stopped before the service it came from is destroyed; keep this order.
    service.reset();
    // No frames are stepped here, so the connection has to close through the stop and the
    // destruction alone. Both waits share the 5 s counted from wallStart.
    while (server.ClosedByClient() == 0 && std::chrono::steady_clock::now() - wallStart < 5s)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(server.ClosedByClient(), 1);
}

TEST(LocationServiceExtract, TildesSplitTooAndOnlyKnownShapesAreRead) {
    EXPECT_EQ(LocationService::ExtractCountry(2, "AT\nmore"), "AT");
    // The pieces are "a", "b" and "c", and the second is the country; splitting at "<br>" alone
    // would give "c".
    EXPECT_EQ(LocationService::ExtractCountry(1, "a~b<br>c"), "b"); // a tilde splits as well
    // Service 3 expects XML, and number 4 has no reply shape at all; both throw instead of
    // returning a marker.
    EXPECT_THROW(LocationService::ExtractCountry(3, "AT"), std::runtime_error);
    EXPECT_THROW(LocationService::ExtractCountry(4, "AT"), std::runtime_error);
}

} // namespace

/*
 * Checks the analytics sink that writes one JSON object per line to a file. Rendering is tested on
 * its own through EventLine, without a file. The file tests send events, wait with Flush or by
 * destroying the sink, and then compare the whole file, so order, line ends and lost events all
 * show.
 */
#include "platform/analytics/JsonLinesAnalytics.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using platform::AnalyticsParams;
using platform::JsonLinesAnalytics;

// Binary mode keeps line ends as they were written. A file that cannot be opened reads as empty
// text.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AnalyticsFile : public ::testing::Test {
protected:
    // The process id and the test's name keep parallel runs and tests out of each other's folders.
    // Clearing first removes what an earlier process with the same id may have left.
    AnalyticsFile()
        : dir(std::filesystem::temp_directory_path() /
              ("glimmet-analytics-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~AnalyticsFile() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST(AnalyticsLine, RendersNamesAndValuesAsJson) {
    struct Case {
        const char* what;
        AnalyticsParams params;
        std::string json;
    };
    const Case cases[] = {
        {"no parameters", {}, R"({"event": "E", "params": {}})"},
        {"text, sorted by name",
         {{"b", std::string("pelmar")}, {"a", std::string("DE")}},
         R"({"event": "E", "params": {"a": "DE", "b": "pelmar"}})"},
        {"quotes, backslashes and control characters",
         {{"k\"", std::string("a\"b\\c\nd\te\r\x01\x1f")}},
         R"({"event": "E", "params": {"k\"": "a\"b\\c\nd\te\r\u0001\u001f"}})"},
        {"UTF-8 kept, a stray byte replaced",
         {{"t", std::string("Привет \xff!")}},
         "{\"event\": \"E\", \"params\": {\"t\": \"Привет \xEF\xBF\xBD!\"}}"},
        {"numbers and flags",
         {{"i", std::int64_t{-42}}, {"r", 0.5}, {"y", true}, {"n", false}},
         R"({"event": "E", "params": {"i": -42, "n": false, "r": 0.5, "y": true}})"},
        {"a real that is not finite",
         {{"r", std::numeric_limits<double>::infinity()}},
         R"({"event": "E", "params": {"r": null}})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonLinesAnalytics::EventLine("E", c.params), c.json) << c.what;
    // A text literal stays text (it must not turn into a flag).
    EXPECT_EQ(JsonLinesAnalytics::EventLine("{Torvane.Main.App.MyAds}", {{"app", "pelmar"}}),
              R"({"event": "{Torvane.Main.App.MyAds}", "params": {"app": "pelmar"}})");
}

TEST_F(AnalyticsFile, AppendsAcrossRunsAndNeverLosesEarlierLines) {
    const auto file = dir / JsonLinesAnalytics::kFileName;
    {
        JsonLinesAnalytics sink(file);
        sink.Send("CrossPromo", {{"app", "pelmar"}});
    } // the writer finishes before the sink goes
    {
        std::ofstream(file, std::ios::app) << R"({"event": "cut sho)"; // a crash mid-line
    }
    {
        // The file now ends in the middle of a line. The new sink has to end that line before its
        // own first event; otherwise event A would be glued to the fragment and lost to a reader
        // as well.
        JsonLinesAnalytics sink(file);
        sink.Send("A", {{"n", std::int64_t{1}}});
        sink.Send("B", {});
        // Sending does not promise that the line is in the file yet, so the read has to wait for
        // this.
        sink.Flush();
        EXPECT_EQ(ReadAll(file), "{\"event\": \"CrossPromo\", \"params\": {\"app\": \"pelmar\"}}\n"
                                 "{\"event\": \"cut sho\n"
                                 "{\"event\": \"A\", \"params\": {\"n\": 1}}\n"
                                 "{\"event\": \"B\", \"params\": {}}\n");
    }
}

TEST_F(AnalyticsFile, AFailedWriteIsLoggedAndTheSinkGoesOn) {
    const auto file = dir / "analytics.jsonl";
    std::filesystem::create_directories(file); // a folder where the file should be
    engine::LogCapture log;
    JsonLinesAnalytics sink(file);
    sink.Send("A", {});
    sink.Flush();
    EXPECT_EQ(log.Count("Analytics: events not written to"), 1);

    // With the folder gone the same sink can create its file. Only B is in it: event A was dropped
    // with the failed write, not kept for another try.
    std::filesystem::remove(file);
    sink.Send("B", {});
    sink.Flush();
    EXPECT_EQ(ReadAll(file), "{\"event\": \"B\", \"params\": {}}\n");
    EXPECT_EQ(log.Count("Analytics: events not written to"), 1);
}

} // namespace

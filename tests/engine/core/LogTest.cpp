/*
 * Checks where log lines go: to a live capture, to a sink, or to stderr. A LogCapture records from
 * its construction to its destruction, and of two nested ones the inner takes the lines. The sink
 * and the enabled switch are reached through static calls and outlast a test, so a test that
 * changes them puts them back.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(LogCapture, KeepsEveryLineWithItsLevelAndCountsTheOnesWithAFragment) {
    LogCapture log;
    Log::Info("one apple");
    Log::Warning("two apples");
    Log::Error("a pear");
    Log::Exception(std::runtime_error("apple core"));
    ASSERT_EQ(log.Lines().size(), 4u);
    const LogLevel levels[] = {LogLevel::Info, LogLevel::Warning, LogLevel::Error,
                               LogLevel::Exception};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(log.Lines()[i].level, levels[i]) << i;
    EXPECT_EQ(log.Lines()[3].text, "apple core");
    Log::Info("apple after apple");
    // Lines match once each: "one apple", "two apples", "apple core" and "apple after apple" make
    // 4, though the fragment occurs 5 times.
    EXPECT_EQ(log.Count("apple"), 4) << "lines, not occurrences";
    EXPECT_EQ(log.Count("apples"), 1);
    EXPECT_EQ(log.Count("plum"), 0);
    EXPECT_TRUE(log.Contains("pear"));
    log.Clear();
    EXPECT_FALSE(log.Contains("pear"));
}

TEST(LogCapture, NestedCapturesGiveLinesBackToTheOuterOneAndRestoreTheSwitch) {
    Log::SetEnabled(false); // as a quiet test run has it
    {
        LogCapture outer;
        EXPECT_TRUE(Log::Enabled()) << "a capture hears everything while it lives";
        Log::Info("before");
        {
            LogCapture inner;
            Log::Info("inside");
            EXPECT_EQ(inner.Count("inside"), 1);
            EXPECT_EQ(inner.Count("before"), 0);
        }
        Log::Info("after");
        EXPECT_EQ(outer.Count("before"), 1);
        EXPECT_EQ(outer.Count("inside"), 0);
        EXPECT_EQ(outer.Count("after"), 1);
        // A capture switches logging on only when it starts, so a later switch-off still silences
        // it.
        Log::SetEnabled(false);
        Log::Info("switched off");
        EXPECT_EQ(outer.Count("switched off"), 0);
    }
    EXPECT_FALSE(Log::Enabled());
    Log::SetEnabled(true);
}

TEST(Log, ASinkTakesTheLinesAndAnEmptyOneGivesThemBackToStderr) {
    std::vector<std::string> seen;
    Log::SetSink([&](LogLevel, std::string_view text) { seen.emplace_back(text); });
    Log::Warning("to the sink");
    // The sink holds a reference to the local vector, so it must be removed before the test
    // returns.
    Log::SetSink({});
    ::testing::internal::CaptureStderr();
    Log::Warning("to stderr");
    Log::Error("also");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(seen, std::vector<std::string>{"to the sink"});
    EXPECT_EQ(err, "[warning] to stderr\n[error] also\n");
}

} // namespace
} // namespace engine

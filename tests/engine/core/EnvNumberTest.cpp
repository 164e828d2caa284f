/*
 * Checks how numbers are read from text: whole ones from an environment variable, with a default
 * and a range, and reals from a string. An unset or empty variable gives the default quietly,
 * while any other refused text gives it with one warning that names the variable.
 */
#include "engine/core/EnvNumber.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(EnvNumber, OnlyAWholeNumberInRangeIsTakenAndAnythingElseSaysSo) {
    const struct {
        const char* text;
        long long expected; // the default 7 where refused
        bool warned;
    } cases[] = {
        {nullptr, 7, false},
        {"", 7, false},
        {"250", 250, false},
        {"+3", 3, false},
        {"0", 7, true},
        {"-5", 7, true},
        {"abc", 7, true},
        {"12.5", 7, true},
        {"12abc", 7, true},
        {" 12", 7, true},
        {"1000001", 7, true},
        {"1000000", 1000000, false},
        {"9300000000000", 7, true},
        {"99999999999999999999999", 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "unset");
        if (c.text)
            ::setenv("GLIMMET_TEST_NUMBER", c.text, 1);
        else
            ::unsetenv("GLIMMET_TEST_NUMBER");
        // Made anew for each case, so the count below covers this one reading.
        LogCapture log;
        // The range is 1 to 1000000 with both ends allowed, so "0" is refused. The longest text
        // does not even fit a long long and must be refused, not wrapped or cut.
        EXPECT_EQ(EnvInteger("GLIMMET_TEST_NUMBER", 7, 1, 1'000'000), c.expected);
        EXPECT_EQ(log.Count("GLIMMET_TEST_NUMBER"), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_TRUE(log.Contains("the default 7 is used"));
        }
    }
    ::unsetenv("GLIMMET_TEST_NUMBER");
}

TEST(EnvNumber, RealsAreFiniteAndInRange) {
    const struct {
        const char* text;
        bool taken;
    } cases[] = {{"0.25", true}, {"1", true},    {"0", true},     {"1.5", false},
                 {"nan", false}, {"inf", false}, {"-0.1", false}, {"x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts outside the range, so a success that stored nothing would fail the comparison
        // below.
        double value = -1;
        EXPECT_EQ(ParseReal(c.text, 0.0, 1.0, &value), c.taken);
        if (c.taken) {
            EXPECT_EQ(value, std::strtod(c.text, nullptr));
        }
    }
}

} // namespace
} // namespace engine

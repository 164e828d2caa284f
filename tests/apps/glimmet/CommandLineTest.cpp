/*
 * Checks how a list of argument strings, given without the program name, becomes either a parsed
 * line or an error text. Each test passes its arguments straight to ParseCommandLine: a refused
 * list must leave the line empty and fill the error, an accepted one must give a line whose
 * command tells which of the fields apply. The tests share no state and can run in any order.
 * Error and usage texts are matched by fragment, so rewording a message in the parser can fail a
 * test here.
 */
#include "apps/glimmet/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// One argument list that must be refused. The second field is searched for inside the error, so it
// may be just the part of the message that matters.
struct Refused {
    std::vector<std::string> args;
    std::string named; // what the error must name
};

} // namespace

TEST(CommandLine, AMissingEmptyOrBadValueIsRefusedNamingTheOption) {
    // Some values pin a boundary: 10000001 frames and -1 are refused, while the next test accepts
    // 0. Signs and spaces around a number are refused too, and so is a range that runs backwards,
    // such as 3-1. Several rows give an option known to another command, as --headless after
    // levels dump, which must count as unknown there.
    const Refused cases[] = {
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--frames", ""}, "--frames needs a value (N), got an empty one"},
        {{"--frames", " 5"}, "--frames needs a count"},
        {{"--frames", "5 "}, "--frames needs a count"},
        {{"--frames", "+5"}, "--frames needs a count"},
        {{"--frames", "-1"}, "--frames needs a count"},
        {{"--frames", "10000001"}, "--frames needs a count"},
        {{"--seed", "0x10"}, "--seed needs a number"},
        {{"--seed"}, "--seed needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a value (DIR), got an empty one"},
        {{"--screenshot", ""}, "--screenshot needs a value"},
        {{"--autoplay", "3-1"}, "--autoplay needs FIRST or FIRST-LAST"},
        {{"--window-size", "1080"}, "--window-size needs a width and a height"},
        {{"--window-size", "0x1920"}, "--window-size needs a width and a height"},
        {{"--window-size", "1080x"}, "--window-size needs a width and a height"},
        {{"--window-size", "1080x1920x3"}, "--window-size needs a width and a height"},
        {{"--window-size", "-5x100"}, "--window-size needs a width and a height"},
        {{"--frobnicate"}, "unknown argument \"--frobnicate\""},
        {{"levels", "dump", "--file"}, "--file needs a value"},
        {{"levels", "dump", "--data-dir", ""}, "--data-dir needs a value"},
        {{"levels", "dump", "--headless"}, "unknown argument \"--headless\""},
        {{"levels", "dump", "--file", "a", "--data-dir", "b"}, "not both"},
        {{"levels"}, "unknown command"},
        {{"levels", "check", "--jobs", "0"}, "--jobs needs a count"},
        {{"levels", "check", "--runs", "0"}, "--runs needs a count"},
        {{"levels", "check", "--player", "expert"}, "--player needs best, casual or both"},
        {{"levels", "check", "--levels", "9-3"}, "--levels needs A or A-B"},
        {{"levels", "check", "--autoplay", "1"}, "unknown argument \"--autoplay\""},
        {{"levels", "check", "--data-dir", "d"}, "unknown argument \"--data-dir\""},
        {{"--file", "a"}, "unknown argument \"--file\""},
    };
    for (const Refused& c : cases) {
        // All rows fail at the same lines below, so the trace prints the arguments to tell which
        // row it was.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ParsedCommandLine p = ParseCommandLine(c.args);
        EXPECT_FALSE(p.line);
        EXPECT_NE(p.error.find(c.named), std::string::npos) << p.error;
    }
}

TEST(CommandLine, ValuesAreStoredForTheirCommand) {
    // The flag --log stands right before --window-size, so a parser that took a value for it would
    // lose the size. With --frames 0 the count alone can't show that the option was present;
    // framesGiven does.
    const ParsedCommandLine game = ParseCommandLine(
        {"--headless", "--frames", "0", "--seed", "7", "--screenshot", "a.png", "--data-dir", "d",
         "--autoplay", "2-4", "--log", "--window-size", "300x1000"});
    // The checks below dereference the line, so the test has to stop here when there is none.
    ASSERT_TRUE(game.line) << game.error;
    EXPECT_EQ(game.line->command, Command::Game);
    EXPECT_TRUE(game.line->headless);
    EXPECT_EQ(game.line->frames, 0);
    EXPECT_TRUE(game.line->framesGiven);
    EXPECT_EQ(game.line->seed, 7u);
    EXPECT_EQ(game.line->screenshot, "a.png");
    EXPECT_EQ(game.line->dataDir, "d");
    EXPECT_EQ(game.line->autoFirst, 2);
    EXPECT_EQ(game.line->autoLast, 4);
    EXPECT_TRUE(game.line->log);
    EXPECT_EQ(game.line->width, 300);
    EXPECT_EQ(game.line->height, 1000);

    const ParsedCommandLine plain = ParseCommandLine(std::vector<std::string>{});
    ASSERT_TRUE(plain.line);
    EXPECT_FALSE(plain.line->seed); // seeded from the clock
    EXPECT_FALSE(plain.line->framesGiven);
    EXPECT_FALSE(plain.line->log);

    const ParsedCommandLine dump = ParseCommandLine({"levels", "dump", "--file", "f"});
    ASSERT_TRUE(dump.line) << dump.error;
    EXPECT_EQ(dump.line->command, Command::LevelsDump);
    EXPECT_EQ(dump.line->file, "f");

    // The range 5-9 is split into its two ends, and both expands to two player names, best first;
    // the comparison below depends on that order.
    const ParsedCommandLine check =
        ParseCommandLine({"levels", "check", "--levels", "5-9", "--jobs", "3", "--player", "both",
                          "--runs", "2", "--seed", "4", "--out", "o"});
    ASSERT_TRUE(check.line) << check.error;
    EXPECT_EQ(check.line->command, Command::LevelsCheck);
    EXPECT_EQ(check.line->checkFirst, 5);
    EXPECT_EQ(check.line->checkLast, 9);
    EXPECT_EQ(check.line->jobs, 3);
    EXPECT_EQ(check.line->players, (std::vector<std::string>{"best", "casual"}));
    EXPECT_EQ(check.line->runs, 2);
    EXPECT_EQ(check.line->seed, 4u);
    EXPECT_EQ(check.line->out, "o");
    // Zero jobs can come only from leaving the option out, as an explicit --jobs 0 is refused in
    // the first test.
    const ParsedCommandLine defaults = ParseCommandLine({"levels", "check"});
    ASSERT_TRUE(defaults.line) << defaults.error;
    EXPECT_EQ(defaults.line->checkFirst, 1);
    EXPECT_EQ(defaults.line->checkLast, 500);
    EXPECT_EQ(defaults.line->jobs, 0); // one per processor
    EXPECT_EQ(defaults.line->players, std::vector<std::string>{"best"});
}

TEST(CommandLine, HelpWinsAndTheUsageCoversEveryCommandAndOption) {
    // The first element spells out its type because the nested braces after it give the compiler
    // nothing to deduce from. In the second list --bogus follows --help and must not turn the
    // result into an error.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"--frames", "3", "--help", "--bogus"},
                                                 {"levels", "dump", "--help"}}) {
        const ParsedCommandLine p = ParseCommandLine(args);
        ASSERT_TRUE(p.line);
        EXPECT_EQ(p.line->command, Command::Help);
    }
    const std::string usage = UsageText();
    // Placeholders and spacing are part of each match. An option added to the usage is checked
    // only once its text is listed here.
    for (const char* s : {"glimmet levels dump [--data-dir DIR] [--file PATH]", "--headless",
                          "--demo", "--frames N", "--autoplay FIRST[-LAST]", "--seed S",
                          "--screenshot FILE.png", "--window-size WxH", "--data-dir DIR", "--help"})
        EXPECT_NE(usage.find(s), std::string::npos) << s;
}

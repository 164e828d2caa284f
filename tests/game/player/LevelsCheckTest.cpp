// The levels check: worker processes, one fresh game per level and run, rows that do not depend
// on how the work was shared out.
#include "game/player/LevelsCheck.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A short clock keeps each game to a few hundred frames.
LevelsCheckOptions Short(int first, int last, float seconds = 6) {
    LevelsCheckOptions o;
    o.first = first;
    o.last = last;
    o.adjustLevel = [seconds](Map& m) { m.LimitTime = seconds; };
    return o;
}

std::string RowText(const LevelRow& r) {
    std::ostringstream o;
    o << StyleName(r.player) << ' ' << r.level << ' ' << r.run << ' ' << r.seed << ' ' << r.target
      << ' ' << r.result.won << ' ' << r.result.score << ' ' << r.result.stars << ' '
      << r.result.chains << ' ' << r.result.longestChain << ' ' << r.result.boostersMade << ' '
      << r.result.frames << " [" << r.error << ']';
    return o.str();
}

fs::path Scratch(const std::string& what) {
    const fs::path p = fs::temp_directory_path() /
                       ("glimmet-check-test-" + what + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Every file under `root` with its bytes.
std::map<std::string, std::string> Contents(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string bytes;
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        files[fs::relative(entry.path(), root).string()] = bytes;
    }
    return files;
}

} // namespace

// One worker playing everything in turn, four sharing it out, and a level checked alone: the
// same rows, a row for each level and run, in order.
TEST(LevelsCheck, ALevelsResultDoesNotDependOnTheJobsOrTheOtherLevels) {
    LevelsCheckOptions options = Short(2, 4);
    options.runs = 2;
    options.players = {PlayerStyle::Best, PlayerStyle::Casual};
    options.jobs = 1;
    const std::vector<LevelRow> one = CheckLevels(options, {});
    options.jobs = 4;
    int told = 0;
    const std::vector<LevelRow> four =
        CheckLevels(options, [&](const LevelRow&, int done, int total) {
            ++told;
            EXPECT_EQ(done, told);
            EXPECT_EQ(total, 12);
        });
    EXPECT_EQ(told, 12);
    ASSERT_EQ(one.size(), 12u);
    ASSERT_EQ(four.size(), 12u);
    std::set<std::uint64_t> seeds;
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(RowText(one[i]), RowText(four[i]));
        EXPECT_TRUE(one[i].error.empty()) << one[i].error;
        EXPECT_EQ(one[i].player, i < 6 ? PlayerStyle::Best : PlayerStyle::Casual);
        EXPECT_EQ(one[i].level, 2 + static_cast<int>(i % 6) / 2);
        EXPECT_EQ(one[i].run, 1 + static_cast<int>(i % 2));
        EXPECT_GT(one[i].result.chains, 0);
        EXPECT_GE(one[i].result.frames, 6 * 60);
        seeds.insert(one[i].seed);
    }
    EXPECT_EQ(seeds.size(), 6u); // a seed per level and run, the same for both players

    LevelsCheckOptions alone = Short(3, 3);
    alone.runs = 2;
    alone.jobs = 3;
    const std::vector<LevelRow> three = CheckLevels(alone, {});
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(RowText(three[0]), RowText(one[2]));
    EXPECT_EQ(RowText(three[1]), RowText(one[3]));

    // The CSV: a header, then a line per row.
    const std::string csv = LevelsCsv(one);
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("level,target,time_limit,run,seed,won,score,stars,chains,", 0), 0u);
    int count = 0;
    while (std::getline(lines, line)) {
        const LevelRow& r = one[static_cast<std::size_t>(count++)];
        EXPECT_EQ(line.rfind(std::to_string(r.level) + "," + std::to_string(r.target) + ",6.0," +
                                 std::to_string(r.run) + "," + std::to_string(r.seed) + ",",
                             0),
                  0u)
            << line;
    }
    EXPECT_EQ(count, 12);
}

// Out of reach: a lost level, with nothing wrong about the check.
TEST(LevelsCheck, ALevelThePlayerCannotWinIsReportedLost) {
    LevelsCheckOptions options = Short(2, 3);
    options.adjustLevel = [](Map& m) {
        m.LimitTime = 5;
        if (m.Level == 3) m.TargetScore = 1'000'000'000;
    };
    options.jobs = 2;
    const std::vector<LevelRow> rows = CheckLevels(options, {});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[1].error.empty()) << rows[1].error;
    EXPECT_FALSE(rows[1].result.won);
    EXPECT_EQ(rows[1].result.stars, 0);
    EXPECT_GT(rows[1].result.score, 0);
    EXPECT_EQ(rows[1].target, 1'000'000'000);
    EXPECT_TRUE(rows[0].error.empty()) << rows[0].error;
    const std::string summary = LevelsSummary(rows, PlayerStyle::Best);
    EXPECT_NE(summary.find("hardest ten (median score / target): 3 (0.00)"), std::string::npos)
        << summary;
    EXPECT_EQ(summary.find("errors"), std::string::npos) << summary;
}

// The player's data folder (and the rest of the data home) stays as it was, byte for byte;
// the report lands in the folder asked for.
TEST(LevelsCheck, ThePlayersDataFolderIsUntouched) {
    const fs::path home = Scratch("home");
    const fs::path out = Scratch("out");
    fs::create_directories(home / "glimmet");
    std::ofstream(home / "glimmet" / "prefs.txt") << "the player's own\n";
    const std::string xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    const auto before = Contents(home);
    const auto stamp = fs::last_write_time(home / "glimmet");

    LevelsCheckOptions options = Short(2, 2, 4);
    options.jobs = 1;
    options.out = out;
    testing::internal::CaptureStdout();
    const int status = RunLevelsCheck(options);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(Contents(home), before);
    EXPECT_EQ(fs::last_write_time(home / "glimmet"), stamp);
    EXPECT_EQ(status, 0) << printed;
    EXPECT_TRUE(fs::exists(out / "levels.csv"));
    EXPECT_GT(fs::file_size(out / "levels.png"), 1000u);
    EXPECT_NE(printed.find("best: "), std::string::npos) << printed;
    if (xdg.empty())
        ::unsetenv("XDG_DATA_HOME");
    else
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    fs::remove_all(home);
    fs::remove_all(out);
}

// The casual player's pace and reach on a level of 20 s: a chain every 1.5 to 2.5 s (its
// drawing included, after the board settles), mostly short ones.
TEST(LevelsCheck, TheCasualPlayerDrawsShortChainsAtARelaxedPace) {
    const fs::path scratch = Scratch("casual");
    LevelsCheckOptions options = Short(2, 2, 20);
    int longest = 0;
    for (int run = 1; run <= 3; ++run) {
        const LevelRow casual = PlayLevel(options, PlayerStyle::Casual, 2, run, scratch);
        const LevelRow best = PlayLevel(options, PlayerStyle::Best, 2, run, scratch);
        ASSERT_TRUE(casual.error.empty()) << casual.error;
        ASSERT_TRUE(best.error.empty()) << best.error;
        EXPECT_GE(casual.result.chains, 20 / 2.5 - 1);
        EXPECT_LE(casual.result.chains, 20 / 1.5 + 1);
        EXPECT_LE(casual.result.longestChain, 9);
        EXPECT_GT(best.result.chains, casual.result.chains);
        EXPECT_LT(casual.result.score, best.result.score);
        longest = std::max(longest, casual.result.longestChain);
    }
    EXPECT_GE(longest, 3);
    fs::remove_all(scratch);
}

/*
 * Turns the program's arguments into a CommandLine, or into an error text when they don't fit, and
 * writes the usage text. Both jobs read the single table kOptions, so an option and its help can't
 * drift apart. The parser settles the command first, because the command decides which rows apply;
 * then it looks up each argument, takes a value where the row wants one and lets the row's store
 * function check it and write the field. The first problem ends the parse, and no partly filled
 * line is handed back.
 */
#include "apps/glimmet/CommandLine.h"

#include "game/player/AutoPlayer.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// One bit per command, so that a row can name several commands in one mask. Help has no bit: the
// parser handles --help itself, before any lookup.
constexpr unsigned kGame = 1u << static_cast<int>(Command::Game);
constexpr unsigned kDump = 1u << static_cast<int>(Command::LevelsDump);
constexpr unsigned kCheck = 1u << static_cast<int>(Command::LevelsCheck);

// Stores an option's value; on a bad value returns false with what was expected in `expected`.
using Store = bool (*)(CommandLine&, const std::string& value, std::string& expected);

struct Option {
    std::string_view name;
    // Decides whether the parser consumes the next argument, besides being the placeholder shown
    // in the usage.
    std::string_view value; // empty: a flag
    std::string_view help;
    unsigned commands;
    // A plain function pointer, so the lambdas in the table can't capture; they reach the line
    // only through their parameter.
    Store store;
};

// Digits only: no sign, no blanks, nothing after.
std::optional<std::uint64_t> Whole(const std::string& text, std::uint64_t max) {
    std::uint64_t n = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    // A number too big for 64 bits sets ec, and "12a" leaves ptr short of the end; both are
    // refused just like a value above max.
    if (text.empty() || ec != std::errc{} || ptr != end || n > max) return std::nullopt;
    return n;
}

// A name may have several rows, as --seed and --data-dir do, when its meaning differs by command.
// Their masks must not overlap, since Find takes the first match. The order of the rows is also
// their order in the usage.
const Option kOptions[] = {
    {"--headless", "", "run without a window, in fixed steps of 1/60 s", kGame,
     [](CommandLine& c, const std::string&, std::string&) { return c.headless = true; }},
    {"--demo", "", "show the engine's demo scene instead of the game", kGame,
     [](CommandLine& c, const std::string&, std::string&) { return c.demo = true; }},
    {"--frames", "N", "headless: frames to run (default 600); with --autoplay, stop at frame N",
     kGame,
     [](CommandLine& c, const std::string& v, std::string& expected) {
         const auto n = Whole(v, 10'000'000);
         // The comma operator sets the message and then yields false; other rows use the same form
         // to store a value and yield true.
         if (!n) return expected = "a count from 0 to 10000000", false;
         c.frames = static_cast<int>(*n);
         // Tells an explicit --frames 600 from the default 600: autoplay stops at a frame only
         // when this is set.
         return c.framesGiven = true;
     }},
    {"--autoplay", "FIRST[-LAST]", "the built-in player plays these levels", kGame,
     [](CommandLine& c, const std::string& v, std::string& expected) {
         if (ParseLevelRange(v, c.autoFirst, c.autoLast)) return true;
         return expected = "FIRST or FIRST-LAST, level numbers from 1", false;
     }},
    {"--seed", "S", "seed of the random numbers (default: from the clock)", kGame,
     [](CommandLine& c, const std::string& v, std::string& expected) {
         const auto n = Whole(v, 1ULL << 62);
         if (!n) return expected = "a number from 0 to 2^62", false;
         // Stays without a value when the option is absent, so a given 0 is still a real seed.
         c.seed = *n;
         return true;
     }},
    {"--seed", "S",
     "the level list a new game seeded S makes, and the seed of each level's boards "
     "(default 1)",
     kCheck,
     [](CommandLine& c, const std::string& v, std::string& expected) {
         const auto n = Whole(v, 1ULL << 62);
         if (!n) return expected = "a number from 0 to 2^62", false;
         c.seed = *n;
         return true;
     }},
    {"--screenshot", "FILE.png", "headless: write the last frame drawn as a PNG", kGame,
     [](CommandLine& c, const std::string& v, std::string&) { return c.screenshot = v, true; }},
    {"--stage", "NAME",
     "headless, with --screenshot: capture a staged moment (specials, falling, pause-blast, "
     "...) and its deuteranopia view",
     kGame, [](CommandLine& c, const std::string& v, std::string&) { return c.stage = v, true; }},
    {"--window-size", "WxH",
     "screen size in pixels: headless, the frames drawn; in a window, its first size", kGame,
     [](CommandLine& c, const std::string& v, std::string& expected) {
         const std::size_t x = v.find('x');
         const auto w = Whole(v.substr(0, x), 16384);
         // Without an 'x' the first substr takes the whole text, so the missing height is what
         // refuses it. With "1080x2340", x is 4 and the halves are 1080 and 2340; "10x20x30" fails
         // because "20x30" is not all digits.
         const auto h = x == std::string::npos ? std::nullopt : Whole(v.substr(x + 1), 16384);
         // Zero is refused because width 0 means that no size was given; the runners test only the
         // width before using both.
         if (!w || !h || *w == 0 || *h == 0)
             return expected = "a width and a height from 1 to 16384, as 1080x2340", false;
         c.width = static_cast<int>(*w);
         c.height = static_cast<int>(*h);
         return true;
     }},
    {"--data-dir", "DIR", "keep the level list and preferences in DIR", kGame,
     [](CommandLine& c, const std::string& v, std::string&) { return c.dataDir = v, true; }},
    {"--data-dir", "DIR", "the level list of the game's data directory DIR (the default)", kDump,
     [](CommandLine& c, const std::string& v, std::string&) { return c.dataDir = v, true; }},
    {"--file", "PATH", "one level list file", kDump,
     [](CommandLine& c, const std::string& v, std::string&) { return c.file = v, true; }},
    {"--levels", "A-B", "the levels to play (default 1-500)", kCheck,
     [](CommandLine& c, const std::string& v, std::string& expected) {
         if (ParseLevelRange(v, c.checkFirst, c.checkLast)) return true;
         return expected = "A or A-B, level numbers from 1", false;
     }},
    {"--jobs", "N", "worker processes (default: one per processor)", kCheck,
     [](CommandLine& c, const std::string& v, std::string& expected) {
         const auto n = Whole(v, 1024);
         // Zero is refused here although the field's default is 0, which stands for one process
         // per processor; leaving the option out is the way to get that.
         if (!n || *n == 0) return expected = "a count from 1 to 1024", false;
         c.jobs = static_cast<int>(*n);
         return true;
     }},
    {"--player", "best|casual|both",
     "who plays: the best player, the casual one, or both "
     "(default best)",
     kCheck,
     [](CommandLine& c, const std::string& v, std::string& expected) {
         if (v == "best" || v == "casual") return c.players = {v}, true;
         if (v == "both" || v == "best,casual") return c.players = {"best", "casual"}, true;
         // Both orders store the same list, best first, so the order typed makes no difference.
         if (v == "casual,best") return c.players = {"best", "casual"}, true;
         return expected = "best, casual or both", false;
     }},
    {"--runs", "K", "runs of each level, each on its own boards (default 1)", kCheck,
     [](CommandLine& c, const std::string& v, std::string& expected) {
         const auto n = Whole(v, 1000);
         if (!n || *n == 0) return expected = "a count from 1 to 1000", false;
         c.runs = static_cast<int>(*n);
         return true;
     }},
    {"--out", "DIR", "where levels.csv and the charts go (default: the current folder)", kCheck,
     [](CommandLine& c, const std::string& v, std::string&) { return c.out = v, true; }},
    {"--log", "", "write the game's log to stderr (a player build is silent without it)",
     kGame | kDump | kCheck,
     [](CommandLine& c, const std::string&, std::string&) { return c.log = true; }},
};

// An option of another command counts as not found, so "levels dump --jobs 4" is refused as an
// unknown argument. The pointer leads into the static table and stays valid.
const Option* Find(std::string_view name, Command command) {
    for (const Option& o : kOptions)
        if (o.name == name && (o.commands & (1u << static_cast<int>(command)))) return &o;
    return nullptr;
}

ParsedCommandLine Refuse(std::string error) {
    return {std::nullopt, std::move(error)};
}

std::string Synopsis(Command command) {
    std::string text;
    for (const Option& o : kOptions) {
        if (!(o.commands & (1u << static_cast<int>(command)))) continue;
        // Each piece brings its own leading space, so the caller adds none after the command's
        // name.
        text += " [";
        text += o.name;
        if (!o.value.empty()) {
            text += ' ';
            text += o.value;
        }
        text += ']';
    }
    return text;
}

void Describe(std::string& text, Command command) {
    for (const Option& o : kOptions) {
        if (!(o.commands & (1u << static_cast<int>(command)))) continue;
        std::string left = "  " + std::string(o.name);
        if (!o.value.empty()) left += " " + std::string(o.value);
        // Help starts at column 28, or two blanks after a longer left part: "  --jobs N" is 10
        // characters and is padded to 28, while "  --player best|casual|both" is 27 and grows to
        // 29.
        left.resize(std::max<std::size_t>(left.size() + 2, 28), ' ');
        text += left + std::string(o.help) + "\n";
    }
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    std::size_t i = 0;
    // The sub-command counts only as the first argument; anywhere else "levels" is looked up as an
    // option and refused.
    if (!args.empty() && args[0] == "levels") {
        // The size is tested first, here and in the message, so that args[1] is not read when
        // "levels" stands alone.
        if (args.size() < 2 || (args[1] != "dump" && args[1] != "check"))
            return Refuse("unknown command \"levels " + (args.size() < 2 ? "" : args[1]) +
                          "\" (there are \"levels dump\" and \"levels check\")");
        line.command = args[1] == "dump" ? Command::LevelsDump : Command::LevelsCheck;
        i = 2;
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Ends the parse at once: later arguments are not looked at, but a mistake before --help
        // is still reported.
        if (a == "--help" || a == "-h") {
            line.command = Command::Help;
            return {line, {}};
        }
        const Option* o = Find(a, line.command);
        if (!o) return Refuse("unknown argument \"" + a + "\"");
        std::string value;
        if (!o->value.empty()) {
            if (i + 1 >= args.size())
                return Refuse(std::string(a) + " needs a value (" + std::string(o->value) + ")");
            // Moves i onto the value, so the loop's own step then passes over it.
            value = args[++i];
            // In fields such as dataDir, file and screenshot an empty string means the option was
            // not given, so an empty value would be silently ignored if let through.
            if (value.empty())
                return Refuse(std::string(a) + " needs a value (" + std::string(o->value) +
                              "), got an empty one");
        }
        std::string expected;
        // The store function supplies only the middle of the message: "--jobs 0" gives: --jobs
        // needs a count from 1 to 1024, got "0".
        if (!o->store(line, value, expected))
            return Refuse(std::string(a) + " needs " + expected + ", got \"" + value + "\"");
    }
    // Checked after the loop because the two options may come in either order and each is valid
    // alone.
    if (line.command == Command::LevelsDump && !line.dataDir.empty() && !line.file.empty())
        return Refuse("levels dump takes --data-dir or --file, not both");
    return {line, {}};
}

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
    // Skips the program's name when there is one; with argc 0 both ends are argv and the list is
    // empty.
    return ParseCommandLine(std::vector<std::string>(argv + (argc > 0), argv + argc));
}

// The synopsis lines of all commands come first, then each command's options under its own
// paragraph; main prints this to stdout for --help and to stderr after an error.
std::string UsageText() {
    std::string text = "usage: glimmet" + Synopsis(Command::Game) + "\n" +
                       "       glimmet levels dump" + Synopsis(Command::LevelsDump) + "\n" +
                       "       glimmet levels check" + Synopsis(Command::LevelsCheck) + "\n" +
                       "       glimmet --help\n\n" +
                       "The game in a window; with --headless, without one.\n";
    Describe(text, Command::Game);
    text += "\nglimmet levels dump: prints the level list, one JSON object per level and line; "
            "writes nothing.\n";
    Describe(text, Command::LevelsDump);
    text += "\nglimmet levels check: the built-in player plays each level on its own, on a "
            "temporary data folder (the player's is never touched); writes DIR/levels.csv and "
            "the chart DIR/levels.png (with both players, levels-best.png and "
            "levels-casual.png) and prints a summary.\n";
    Describe(text, Command::LevelsCheck);
    return text;
}

/*
 * Runs a Localization object through small in-memory term tables, a temporary file and paths that
 * cannot be read, and checks both its answers and its log lines. Most tests use a fixture that has
 * already loaded the six-language table, while the loading tests build their own object so that
 * they can watch the load itself. LogCapture is created just before the calls whose log lines
 * matter, so moving it changes what gets counted. Current language, enabled flags, given warnings
 * and subscriptions all live in the one object, so the steps within a test build on each other.
 */
#include "platform/localization/Localization.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::LogCapture;
using platform::Localization;

// Six languages; "Only/English" has English alone, "Blank" no text at all.
constexpr const char* kTerms =
    "\xEF\xBB\xBFTerm\tEnglish\tRussian\tFrench\tGerman\tSpanish\tChinese\r\n"
    "Menu/Play\tPlay\tИграть\tJouer\tSpielen\tJugar\t开始游戏\r\n"
    "\r\n"
    "Only/English\tHello\t\t\t\t\t\n"
    "Blank\t\t\t\t\t\t\n"
    "Escapes\tA\\nB\\tC\\\\n\\x\\\tru\tfr\tde\tes\tzh\n";

// GoogleTest builds a new fixture for each test, so no chosen language, disabled flag, listener or
// warning already given carries over from one test to the next.
class LocalizationTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can take a loaded
    // table for granted.
    void SetUp() override { ASSERT_TRUE(loc.LoadText(kTerms, "fixture")); }
    Localization loc;
};

TEST_F(LocalizationTest, LoadsLanguagesInFileOrderAndTranslatesPerLanguage) {
    // The text starts with a byte order mark and its header ends in CRLF. A mark left in place
    // would spoil the "Term" cell, and a carriage return left in place would make the last name
    // "Chinese\r".
    EXPECT_EQ(loc.Languages(), (std::vector<std::string>{"English", "Russian", "French", "German",
                                                         "Spanish", "Chinese"}));
    // The empty second row adds no term, but "Blank" is listed although it has no text in any
    // language.
    EXPECT_EQ(loc.Terms(),
              (std::vector<std::string>{"Menu/Play", "Only/English", "Blank", "Escapes"}));
    // Loading alone picks a language, since nothing has called SetCurrentLanguage yet.
    EXPECT_EQ(loc.CurrentLanguage(), "English");

    const std::vector<std::pair<std::string, std::string>> expected{
        {"English", "Play"},   {"Russian", "Играть"}, {"French", "Jouer"},
        {"German", "Spielen"}, {"Spanish", "Jugar"},  {"Chinese", "开始游戏"}};
    LogCapture log;
    for (const auto& [language, text] : expected) {
        ASSERT_TRUE(loc.SetCurrentLanguage(language));
        EXPECT_EQ(loc.CurrentLanguage(), language);
        EXPECT_EQ(loc.Translate("Menu/Play"), text) << language;
    }
    // A term with its own text in the current language must give no warning, and neither must a
    // successful language change.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LocalizationTest, UnescapesLineFeedTabAndBackslashOnly) {
    EXPECT_EQ(loc.Translate("Escapes"), "A\nB\tC\\n\\x\\");
}

TEST_F(LocalizationTest, MissingTextFallsBackToEnglishWithOneWarningPerTermAndLanguage) {
    LogCapture log;
    loc.SetCurrentLanguage("German");
    // A label may ask for its text on every frame, so repeated lookups must not repeat the
    // warning.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(loc.Translate("Only/English"), "Hello");
    EXPECT_EQ(log.Count("Only/English"), 1);
    EXPECT_EQ(log.Lines().at(0).level, engine::LogLevel::Warning);

    loc.SetCurrentLanguage("French"); // another language is a new fallback: one more warning
    EXPECT_EQ(loc.Translate("Only/English"), "Hello");
    // The second French lookup is silent, so the count goes from 1 to 2 and not to 3.
    EXPECT_EQ(loc.Translate("Only/English"), "Hello");
    EXPECT_EQ(log.Count("Only/English"), 2);
}

// Covers the two ways to run out of text: the term is not in the table, or its row is empty even
// in English. Showing the term's name keeps the gap visible on screen.
TEST_F(LocalizationTest, UnknownTermOrTermWithoutAnyTextGivesItsNameWithOneWarning) {
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(loc.Translate("No/Such"), "No/Such");
        EXPECT_EQ(loc.Translate("Blank"), "Blank");
    }
    EXPECT_EQ(log.Count("No/Such"), 1);
    EXPECT_EQ(log.Count("Blank"), 1);
}

TEST_F(LocalizationTest, LanguageNamesMatchIgnoringCaseAndRegion) {
    struct Case {
        const char* query;
        const char* found; // "" for no match
    };
    // The matches go from whole names through regions set off by a bracket, hyphen or underscore
    // to two-letter codes. Among the misses, "Engl" shows that a prefix is not enough, and "(US)"
    // and "-" have nothing in front of the region, so they must act like the empty query.
    const Case cases[] = {
        {"English", "English"},
        {"english", "English"},
        {"ENGLISH (United States)", "English"},
        {"English (US)", "English"},
        {"English-GB", "English"},
        {"English_US", "English"},
        {"  German ", "German"},
        {"en", "English"},
        {"en-US", "English"},
        {"de_DE", "German"},
        {"zh-Hans", "Chinese"},
        {"ES", "Spanish"},
        {"Chinese (Simplified)", "Chinese"},
        {"Japanese", ""},
        {"ja-JP", ""},
        {"Engl", ""},
        {"", ""},
        {"(US)", ""},
        {"-", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loc.FindLanguage(c.query), c.found) << '"' << c.query << '"';
        // HasLanguage has to agree with FindLanguage on every query, so an empty expected name
        // also means false here.
        EXPECT_EQ(loc.HasLanguage(c.query), *c.found != '\0') << '"' << c.query << '"';
    }
    // Setting a language follows the same matching, and the name reported afterwards is the
    // table's spelling, not the caller's.
    ASSERT_TRUE(loc.SetCurrentLanguage("russian (RU)"));
    EXPECT_EQ(loc.CurrentLanguage(), "Russian");
}

TEST_F(LocalizationTest, ExactNameWinsOverRegionStrippedOne) {
    Localization regional;
    ASSERT_TRUE(regional.LoadText("Term\tEnglish (US)\tEnglish\nHi\tHowdy\tHello\n", "regional"));
    // With its region stripped, the first column is also "English". Whole names must therefore be
    // tried against all columns before any base name is, or column order would decide.
    EXPECT_EQ(regional.FindLanguage("English"), "English");
    EXPECT_EQ(regional.FindLanguage("english (us)"), "English (US)");
    EXPECT_EQ(regional.FindLanguage("English (GB)"), "English (US)"); // first by base name
}

TEST_F(LocalizationTest, UnknownLanguageIsIgnoredWithAWarning) {
    // Starts away from English, so that a fall back to the default would not pass for "unchanged".
    loc.SetCurrentLanguage("French");
    LogCapture log;
    EXPECT_FALSE(loc.SetCurrentLanguage("Klingon"));
    EXPECT_EQ(loc.CurrentLanguage(), "French");
    EXPECT_EQ(log.Count("Klingon"), 1);
}

TEST_F(LocalizationTest, DisabledLanguageIsNotOfferedAndCannotBecomeCurrent) {
    loc.SetLanguageEnabled("Spanish", false);
    EXPECT_FALSE(loc.IsLanguageEnabled("Spanish"));
    EXPECT_FALSE(loc.HasLanguage("Spanish"));
    // The code "es" leads to Spanish too, so the disabled flag has to hold for every spelling that
    // matches it.
    EXPECT_FALSE(loc.HasLanguage("es-MX"));
    EXPECT_FALSE(loc.SetCurrentLanguage("Spanish"));
    EXPECT_EQ(loc.CurrentLanguage(), "English");
    EXPECT_EQ(loc.Languages().size(), 6u); // still listed

    // The flag is set through the same loose matching, so a lower-case name reaches the "Spanish"
    // column.
    loc.SetLanguageEnabled("spanish", true);
    EXPECT_TRUE(loc.SetCurrentLanguage("Spanish"));
}

TEST_F(LocalizationTest, DisablingTheCurrentLanguageMovesToEnglishThenToTheFirstEnabled) {
    int calls = 0;
    loc.Subscribe([&] { ++calls; });
    loc.SetCurrentLanguage("German");
    // The change to German has already called the listener, so the count starts again from zero.
    calls = 0;

    loc.SetLanguageEnabled("German", false);
    EXPECT_EQ(loc.CurrentLanguage(), "English");
    EXPECT_EQ(calls, 1);

    // English is now both the current language and the preferred replacement, so the choice passes
    // to the first enabled language in file order.
    loc.SetLanguageEnabled("English", false);
    EXPECT_EQ(loc.CurrentLanguage(), "Russian");
    EXPECT_EQ(calls, 2);

    // The current language moves on at each step: without Russian it is French, then Spanish
    // because German is already off, then Chinese, then none.
    for (const char* name : {"Russian", "French", "Spanish", "Chinese"})
        loc.SetLanguageEnabled(name, false);
    EXPECT_EQ(loc.CurrentLanguage(), "");
    EXPECT_EQ(loc.Translate("Menu/Play"), "Play"); // English text still serves as the fallback

    // With no current language, enabling one is enough to select it; no SetCurrentLanguage call is
    // needed.
    loc.SetLanguageEnabled("Chinese", true);
    EXPECT_EQ(loc.CurrentLanguage(), "Chinese");
}

TEST_F(LocalizationTest, DisabledLanguagesStayDisabledAcrossReload) {
    loc.SetLanguageEnabled("French", false);
    // The disabled state belongs to the object and not to the loaded table, so replacing the table
    // must not bring French back.
    ASSERT_TRUE(loc.LoadText(kTerms, "again"));
    EXPECT_FALSE(loc.HasLanguage("French"));
}

TEST_F(LocalizationTest, SubscribersHearChangesUntilTheyUnsubscribe) {
    std::vector<std::string> heard;
    // This listener translates from inside the call, which shows that the new language is already
    // in force when listeners run.
    const auto a = loc.Subscribe([&] { heard.push_back("a:" + loc.Translate("Menu/Play")); });
    const auto b = loc.Subscribe([&] { heard.push_back("b:" + loc.CurrentLanguage()); });
    // A real token differs from 0, so a variable holding 0 can stand for "not subscribed", as
    // secondToken does in the next test.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);

    loc.SetCurrentLanguage("French");
    // Listeners are called in the order in which they subscribed.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Jouer", "b:French"}));

    heard.clear();
    loc.SetCurrentLanguage("French"); // no change, no call
    loc.SetCurrentLanguage("Klingon");
    EXPECT_TRUE(heard.empty());

    loc.Unsubscribe(a);
    loc.Unsubscribe(a);    // twice is harmless
    loc.Unsubscribe(9999); // so is a token never issued
    loc.SetCurrentLanguage("German");
    EXPECT_EQ(heard, (std::vector<std::string>{"b:German"}));

    heard.clear();
    loc.LoadText(kTerms, "reload"); // texts may have changed: labels refresh
    // The reload keeps German as the current language and still notifies, although neither the
    // language nor the table differs.
    EXPECT_EQ(heard, (std::vector<std::string>{"b:German"}));
}

TEST_F(LocalizationTest, SubscribersMayUnsubscribeAndSubscribeDuringANotification) {
    int second = 0, late = 0;
    // Declared before the first listener, which captures it by reference; its value arrives only
    // when the second listener subscribes.
    Localization::Token secondToken = 0;
    loc.Subscribe([&] {
        loc.Unsubscribe(secondToken);
        loc.Subscribe([&] { ++late; });
    });
    secondToken = loc.Subscribe([&] { ++second; });
    loc.Subscribe([] { throw std::runtime_error("label gone wrong"); });
    int after = 0;
    loc.Subscribe([&] { ++after; });

    LogCapture log;
    loc.SetCurrentLanguage("Russian");
    EXPECT_EQ(second, 0); // removed before its turn
    EXPECT_EQ(late, 0);   // added during the call: from the next change on
    EXPECT_EQ(after, 1);  // a throwing listener does not stop the others
    EXPECT_TRUE(log.Contains("label gone wrong"));

    loc.SetCurrentLanguage("English");
    // The first listener adds one more late listener on each change. On this second change the one
    // added earlier runs and the new one has to wait, so the count is 1 and not 2.
    EXPECT_EQ(late, 1);
}

TEST(LocalizationLoad, MissingFileLogsOnceAndLeavesAnEmptyPackage) {
    LogCapture log;
    // The constructor loads the path itself, so the log capture has to exist before the object
    // does.
    Localization loc(std::filesystem::path(GLIMMET_BINARY_DIR) / "no-such-dir" / "terms.tsv");
    EXPECT_EQ(log.Count("terms.tsv"), 1);
    EXPECT_EQ(log.Lines().at(0).level, engine::LogLevel::Error);
    EXPECT_TRUE(loc.Languages().empty());
    EXPECT_EQ(loc.CurrentLanguage(), "");
    EXPECT_FALSE(loc.HasLanguage("English"));
    // With nothing loaded, a warning for every term would bury the real cause, so the lookups stay
    // silent.
    EXPECT_EQ(loc.Translate("Menu/Play"), "Menu/Play");
    EXPECT_EQ(loc.Translate("Menu/Play"), "Menu/Play");
    EXPECT_FALSE(loc.SetCurrentLanguage("English"));
    EXPECT_EQ(log.Count("Menu/Play"), 0); // the load error was the one line about it
}

TEST(LocalizationLoad, DirectoryInsteadOfFileIsAReadError) {
    LogCapture log;
    Localization loc;
    // On some platforms a directory opens like a file and fails only when it is read, so checking
    // the open alone would not catch this.
    EXPECT_FALSE(loc.Load(GLIMMET_SOURCE_DIR));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(loc.Terms().empty());
}

TEST(LocalizationLoad, FailedReloadDropsTheOldTerms) {
    Localization loc;
    ASSERT_TRUE(loc.LoadText(kTerms, "first"));
    LogCapture log;
    // This text has no "Term" header and is refused. The object is then empty instead of still
    // serving the first table.
    EXPECT_FALSE(loc.LoadText("Menu/Play\tPlay\n", "second"));
    EXPECT_EQ(loc.Translate("Menu/Play"), "Menu/Play");
    EXPECT_TRUE(loc.Languages().empty());
}

TEST(LocalizationLoad, ReadsAFileFromDisk) {
    const auto path = std::filesystem::path(GLIMMET_BINARY_DIR) / "l10n-test-terms.tsv";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the constructor reads it. Binary mode keeps the mixed line endings as they are.
    std::ofstream(path, std::ios::binary) << kTerms;
    Localization loc(path);
    // The file is gone before the first lookup, so the constructor must have read all of it.
    std::filesystem::remove(path);
    ASSERT_TRUE(loc.SetCurrentLanguage("Chinese"));
    EXPECT_EQ(loc.Translate("Menu/Play"), "开始游戏");
}

TEST(LocalizationLoad, MalformedLinesAreLoggedAndTheRestIsRead) {
    LogCapture log;
    Localization loc;
    EXPECT_TRUE(loc.LoadText("Term\tEnglish\tRussian\t\tEnglish\n"     // empty and repeated columns
                             "Short\tShort text\n"                     // too few columns
                             "Long\tLong text\tДлинный\t-\t-\textra\n" // too many
                             "\tNo term\tНет\t\t\n"                    // no term name
                             "Twice\tfirst\tпервый\t\t\n"
                             "Twice\tsecond\tвторой\t\t\n"
                             "Fine\tFine\tХорошо\t\t\n"
                             "Bytes\tBad \xC3\tok\t\t\n"               // truncated sequence
                             "Wide\t\xF0\x9F\x8D\x8E\t\xD0\x96\t\t\n", // 4- and 2-byte: fine
                             "broken"));
    EXPECT_EQ(loc.Languages(), (std::vector<std::string>{"English", "Russian"}));
    // Only the row without a name is dropped. Rows that are short, long or hold bad bytes stay,
    // and the repeated term keeps its one place in the list.
    EXPECT_EQ(loc.Terms(),
              (std::vector<std::string>{"Short", "Long", "Twice", "Fine", "Bytes", "Wide"}));
    EXPECT_EQ(log.Count("column 4"), 1); // no language name
    EXPECT_EQ(log.Count("column 5"), 1); // "English" again
    EXPECT_EQ(log.Count("line 2"), 1);
    EXPECT_EQ(log.Count("line 3"), 1);
    EXPECT_EQ(log.Count("line 4"), 1);
    EXPECT_EQ(log.Count("line 6"), 1);
    EXPECT_EQ(log.Count("line 7"), 0);
    EXPECT_EQ(log.Count("line 8"), 1); // invalid UTF-8
    // Two columns and five lines, each reported once; "Fine" and "Wide" add nothing.
    EXPECT_EQ(log.Lines().size(), 7u);

    log.Clear();
    loc.SetCurrentLanguage("Russian");
    EXPECT_EQ(loc.Translate("Long"), "Длинный");
    // The later row replaces the text of the earlier one.
    EXPECT_EQ(loc.Translate("Twice"), "второй");
    EXPECT_EQ(loc.Translate("Fine"), "Хорошо");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(loc.Translate("Short"), "Short text"); // the missing column falls back to English
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(LocalizationLoad, MissingHeaderLogsAndLoadsNothing) {
    // In turn: a row where the header should be, no text at all, only blank lines, and a header
    // whose first cell is empty.
    const char* bodies[] = {
        "Menu/Play\tPlay\tИграть\n",
        "",
        "\n\r\n  \n",
        "\tEnglish\nMenu/Play\tPlay\n",
    };
    for (const char* body : bodies) {
        LogCapture log;
        Localization loc;
        EXPECT_FALSE(loc.LoadText(body, "headless")) << body;
        // The source name given to LoadText has to appear in the message, so that a reader of the
        // log knows which text failed.
        EXPECT_EQ(log.Count("headless"), 1) << body;
        EXPECT_EQ(log.Lines().at(0).level, engine::LogLevel::Error);
        EXPECT_TRUE(loc.Terms().empty());
        EXPECT_EQ(loc.Translate("Menu/Play"), "Menu/Play");
    }
}

} // namespace

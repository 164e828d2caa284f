// Checks the terms file the game ships.
#include "engine/core/Log.h"
#include "platform/localization/Localization.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::Localization;

// Compared as a whole list, so a changed order fails just like a missing language.
const std::vector<std::string> kLanguages{"English", "Russian", "French",
                                          "German",  "Spanish", "Chinese"};

// Loads the default terms file afresh for every test. Any line logged on the way is a failure, so
// a file that loads with mere warnings does not pass.
class TermsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before Load, or the lines it logs would be missed.
        engine::LogCapture log;
        ASSERT_TRUE(loc.Load(Localization::DefaultTermsPath()));
        for (const auto& line : log.Lines())
            ADD_FAILURE() << "loading logged: " << line.text;
    }
    Localization loc;
};

TEST_F(TermsFile, HasTheSixLanguagesInOrder) {
    EXPECT_EQ(loc.Languages(), kLanguages);
}

TEST_F(TermsFile, EveryTermHasATextInEveryLanguage) {
    // With no terms the loops below would check nothing and the test would pass.
    ASSERT_FALSE(loc.Terms().empty());
    for (const auto& term : loc.Terms())
        for (const auto& language : kLanguages)
            EXPECT_FALSE(loc.Text(term, language).empty()) << term << " in " << language;
}

TEST_F(TermsFile, HoldsTheTermsTheGameLooksUpByName) {
    for (const char* term :
         {"(share) Title", "(share) Description", "(privacy) FetchingSettings", "(privacy) Enabled",
          "(privacy) Disabled", "(privacy) ChangeSystem", "(privacy) Restart"})
        EXPECT_TRUE(loc.HasTerm(term)) << term;
}

TEST_F(TermsFile, NoticePartsJoinCleanlyAfterAFullStop) {
    // The privacy notice is built as "<Enabled|Disabled>. <ChangeSystem|Restart>".
    for (const auto& language : kLanguages)
        for (const char* term : {"(privacy) Enabled", "(privacy) Disabled"}) {
            const std::string text = loc.Text(term, language);
            // The joining code adds ". " itself, so a text ending in a full stop would show "..",
            // and one ending in a space would show " .".
            EXPECT_NE(text.back(), '.') << term << " in " << language;
            EXPECT_NE(text.back(), ' ') << term << " in " << language;
        }
}

} // namespace

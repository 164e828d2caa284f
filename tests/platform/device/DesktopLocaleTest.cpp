/*
 * Checks how the system language is chosen from the locale variables and the desktop's list of
 * preferred locales. The environment is passed in as a function, so the process's own variables
 * play no part.
 */
#include "platform/device/DesktopLocale.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using L = engine::SystemLanguage;

namespace {

TEST(SystemLanguageTest, TheEnvironmentInItsOrderThenThePreferredLocales) {
    std::map<std::string, std::string> env;
    // Answers as getenv does, with null for a variable that is not set. The pointer stays valid
    // until `env` is changed.
    auto read = [&env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(platform::ChooseSystemLanguage({"ru_RU", "de"}, read), L::Russian);
    EXPECT_EQ(platform::ChooseSystemLanguage({}, read), L::Unknown);
    env = {{"LANG", "de_DE.UTF-8"}};
    EXPECT_EQ(platform::ChooseSystemLanguage({}, read), L::German);
    // Each of these steps adds a stronger variable and keeps the weaker ones: LC_MESSAGES beats
    // LANG, and LC_ALL beats both.
    env = {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}};
    EXPECT_EQ(platform::ChooseSystemLanguage({}, read), L::French);
    env = {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "es_ES"}};
    EXPECT_EQ(platform::ChooseSystemLanguage({}, read), L::Spanish);
    env = {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}; // set but empty: not a choice
    EXPECT_EQ(platform::ChooseSystemLanguage({}, read), L::German);
    // The desktop's list is built from LANG: LC_ALL still comes first.
    env = {{"LANG", "en_US.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}};
    EXPECT_EQ(platform::ChooseSystemLanguage({"en_US"}, read), L::German);
}

} // namespace

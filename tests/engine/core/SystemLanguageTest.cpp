/*
 * Checks the mapping from locale strings to SystemLanguage values with one table of pairs, run
 * through a single loop.
 */
#include "engine/core/SystemLanguage.h"

#include <gtest/gtest.h>
#include <utility>

using namespace engine;
using L = engine::SystemLanguage;

namespace {

TEST(SystemLanguageTest, DesktopLocalesMapOntoThePlatformsList) {
    // The language code decides, in either letter case, with "_" or "-" before the region and any
    // encoding or "@" modifier ignored. Chinese also needs its script or region, and the script
    // wins: "zh-Hant-CN" is traditional although "zh_CN" is simplified.
    const std::pair<const char*, L> cases[] = {
        {"de_DE.UTF-8", L::German},
        {"de", L::German},
        {"ru_RU.KOI8-R", L::Russian},
        {"fr-CA", L::French},
        {"es_MX@euro", L::Spanish},
        {"en_GB", L::English},
        {"ja_JP.UTF-8", L::Japanese},
        {"pt_BR", L::Portuguese},
        {"sr@latin", L::SerboCroatian},
        {"nb_NO", L::Norwegian},
        {"zh", L::Chinese},
        {"zh_CN.UTF-8", L::ChineseSimplified},
        {"zh-Hans", L::ChineseSimplified},
        {"zh_SG", L::ChineseSimplified},
        {"zh_TW", L::ChineseTraditional},
        {"zh-Hant-CN", L::ChineseTraditional},
        {"zh_HK", L::ChineseTraditional},
        {"C", L::Unknown},
        {"C.UTF-8", L::Unknown},
        {"POSIX", L::Unknown},
        {"", L::Unknown},
        {"xx_YY", L::Unknown},
        {"DE_de", L::German},
    };
    // Comparing names lets a failure show readable languages.
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(NameOf(SystemLanguageOfLocale(locale)), NameOf(language)) << locale;
}

} // namespace

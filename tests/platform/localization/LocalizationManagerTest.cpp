/*
 * Checks that the static calls of LocalizationManager reach the Localization last set as current,
 * and what they answer when there is none. The current pointer is shared between the tests and
 * does not own its target, so a test that points it at a local object sets it back to null at the
 * end. Each test creates its Engine first, so that it outlives the other locals.
 */
#include "platform/localization/LocalizationManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::Localization;
using platform::LocalizationManager;

constexpr const char* kTerms = "Term\tEnglish\tGerman\nMenu/Play\tPlay\tSpielen\n";

TEST(LocalizationManager, ForwardsToTheCurrentInstance) {
    engine::Engine engine; // the facade forwards to its service
    Localization loc;
    ASSERT_TRUE(loc.LoadText(kTerms));
    LocalizationManager::SetCurrent(&loc);
    int calls = 0;
    const auto token = LocalizationManager::Subscribe([&] { ++calls; });

    // The table has only a German column, yet the regional name counts as available.
    EXPECT_TRUE(LocalizationManager::HasLanguage("German (Austria)"));
    EXPECT_TRUE(LocalizationManager::SetCurrentLanguage("German"));
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "German");
    EXPECT_EQ(loc.CurrentLanguage(), "German");
    EXPECT_EQ(LocalizationManager::Translate("Menu/Play"), "Spielen");
    EXPECT_EQ(calls, 1);

    LocalizationManager::Unsubscribe(token);
    LocalizationManager::SetCurrentLanguage("English");
    EXPECT_EQ(calls, 1);
    LocalizationManager::SetCurrent(nullptr);
}

TEST(LocalizationManager, WithoutAnInstanceAnswersSafelyAndWarnsOnce) {
    engine::Engine engine; // the facade forwards to its service
    LocalizationManager::SetCurrent(nullptr);
    // Capturing starts once the pointer is null, so the count below covers just the six calls that
    // follow, which together log one line.
    engine::LogCapture log;
    EXPECT_EQ(LocalizationManager::Translate("Menu/Play"), "Menu/Play");
    EXPECT_FALSE(LocalizationManager::HasLanguage("English"));
    EXPECT_FALSE(LocalizationManager::SetCurrentLanguage("English"));
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "");
    EXPECT_EQ(LocalizationManager::Subscribe([] {}), 0u);
    LocalizationManager::Unsubscribe(0);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(LocalizationManager, ADestroyedInstanceStopsBeingCurrent) {
    engine::Engine engine; // the facade forwards to its service
    auto loc = std::make_unique<Localization>();
    LocalizationManager::SetCurrent(loc.get());
    // Destroying the current instance must clear the pointer, or later calls would go through a
    // dangling one.
    loc.reset();
    EXPECT_EQ(LocalizationManager::Current(), nullptr);

    Localization kept, other;
    LocalizationManager::SetCurrent(&kept);
    { Localization temporary; } // not current: leaves the pointer alone
    EXPECT_EQ(LocalizationManager::Current(), &kept);
    LocalizationManager::SetCurrent(nullptr);
}

} // namespace

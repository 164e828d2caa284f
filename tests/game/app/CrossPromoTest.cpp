/*
 * Checks the promotion button in the menu: it appears one second after the menu is enabled, and a
 * press removes it for good. `Launch` builds a fresh run with a small menu on a data directory
 * that outlives the run, so calling it again acts as a restart. `FramesUntilShown` turns the wait
 * into a number of frames, 60 to the second. A press is followed to the stored preference, the
 * analytics event and the opened link.
 */
#include "game/app/CrossPromo.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "game/app/MySource.h"
#include "game/scene/GameServices.h"
#include "platform/analytics/RecordingAnalytics.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using TorvaneSave::MySource;

class CrossPromoTest : public ::testing::Test {
protected:
    // The process id and the test name keep tests that run side by side out of each other's
    // directories.
    CrossPromoTest()
        : dataDir(std::filesystem::temp_directory_path() /
                  ("glimmet-promo-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dataDir);
    }
    ~CrossPromoTest() override {
        // The run ends before its directory is removed, so nothing still uses the files.
        runner.reset();
        std::filesystem::remove_all(dataDir);
    }
    /// A run of the program with a menu that holds the promotion and its button.
    void Launch(int storedValue = -100) {
        // The old run must be gone before the new one opens the same directory; assigning the new
        // runner alone would build it while the old one still lived.
        runner.reset();
        engine::HeadlessConfig config;
        config.withRenderer = false;
        config.installers = {InstallGameServices(dataDir)};
        runner = std::make_unique<engine::HeadlessRunner>(config);
        // Written before the promotion exists, so that it finds the value when it starts. The
        // default -100 means that nothing is written.
        if (storedValue != -100) engine::Prefs::SetInt("adsPelmar", storedValue);
        // The component's start waits for the end of this scope, by which time `pelmarButton` is
        // set.
        engine::Engine::Construction scope(runner->GetEngine());
        menu = runner->GetEngine().CreateObject("MenuMain");
        button = runner->GetEngine().CreateObject("Pelmar", menu);
        promo = menu->AddComponent<CrossPromo>();
        promo->pelmarButton = button;
    }
    /// Frames until the button shows (or `limit`); 0 when it is shown already.
    int FramesUntilShown(int limit = 120) {
        // The button is looked at before each step, so the result is the number of frames stepped;
        // -1 means it did not show within the limit.
        for (int f = 0; f < limit; ++f) {
            if (button->ActiveSelf()) return f;
            runner->Step();
        }
        return button->ActiveSelf() ? limit : -1;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<engine::HeadlessRunner> runner;
    // These objects belong to the engine of the current run; `Launch` replaces all three pointers.
    engine::Object* menu = nullptr;
    engine::Object* button = nullptr;
    CrossPromo* promo = nullptr;
};

TEST_F(CrossPromoTest, ShownASecondAfterEnablingUntilPressedOnceForGood) {
    Launch();
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(FramesUntilShown(), 60); // one second of 1/60 s frames
    EXPECT_EQ(CrossPromo::Instance, promo);

    platform::RecordingAnalytics events;
    promo->AdsPelmar();
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_TRUE(promo->IsPressed());
    // The save is carried out by a writer, so it is flushed before a separate store reads the
    // file.
    if (engine::FileWriter* saves = engine::FileWriter::Current()) saves->Flush();
    EXPECT_EQ(engine::PreferenceStore(dataDir).GetInt("adsPelmar"), 1); // saved at once
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].name, "CrossPromo");
    EXPECT_EQ(events.Events()[0].params,
              (platform::AnalyticsParams{{"app", std::string("pelmar")}}));
    EXPECT_EQ(runner->GetEngine().OpenedUrls(), (std::vector<std::string>{MySource::PelmarLink()}));

    menu->SetActive(false);
    menu->SetActive(true);
    // 180 frames are three times the usual wait, enough to tell "never" from "late".
    EXPECT_EQ(FramesUntilShown(180), -1);
    Launch(); // a later run
    EXPECT_EQ(FramesUntilShown(180), -1);
}

TEST_F(CrossPromoTest, OnlyAStoredOneCountsAsPressed) {
    for (const int stored : {0, 2, -1, 1}) {
        Launch(stored);
        EXPECT_EQ(FramesUntilShown(), stored == 1 ? -1 : 60) << stored;
    }
}

TEST_F(CrossPromoTest, HidingWithinTheSecondDropsTheWaitAndShowingStartsANewOne) {
    Launch();
    runner->Run(40);
    menu->SetActive(false);
    // 40 + 40 = 80 frames are past the 60 of the first wait, so a wait that had survived the
    // hiding would show the button here.
    runner->Run(40);
    EXPECT_FALSE(button->ActiveSelf());
    menu->SetActive(true);
    EXPECT_EQ(FramesUntilShown(), 60);

    menu->SetActive(false); // shown before: each enable hides it first
    menu->SetActive(true);
    EXPECT_FALSE(button->ActiveSelf());
}

TEST_F(CrossPromoTest, DestroyingASecondOneClearsTheInstance) {
    Launch();
    auto* second = runner->GetEngine().CreateObject("Other")->AddComponent<CrossPromo>();
    EXPECT_EQ(CrossPromo::Instance, promo);
    runner->GetEngine().Destroy(&second->Owner());
    // This frame carries out the destruction and also counts towards the first one's wait, which
    // leaves 60 - 1 = 59 below.
    runner->Step();
    EXPECT_EQ(CrossPromo::Instance, nullptr);
    EXPECT_EQ(FramesUntilShown(), 59); // the first one still runs
}

} // namespace

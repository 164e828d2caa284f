/*
 * Plays the start scene as a player would, with taps on objects found by path, key presses and
 * frames run, then checks which windows show, what Prefs holds and what the mixer has played. The
 * tests begin on the main menu, so most open with a tap on Play to reach the level window. Run
 * counts frames, 60 to a second of game time. One test launches the game a second time to see what
 * was saved.
 */
#include "SceneFixture.h"
#include "engine/audio/NullMixer.h"
#include "engine/storage/Prefs.h"
#include "game/audio/SoundBase.h"
#include "game/levels/MapInf.h"

#include <string>

// Searches only the pages that are active, so the level window must already be on the right page;
// a level on a hidden page gives null. Children without a MapInf or without a level are passed
// over.
engine::Object* SceneTest::LevelButton(int level) {
    for (const auto& page : God().Pages()) {
        if (!page || !page->ActiveSelf()) continue;
        for (engine::Object* b : page->Children())
            if (auto* info = b->GetComponent<MapInf>();
                info && info->Level && info->Level->Level == level)
                return b;
    }
    return nullptr;
}

namespace {

// Counts the clicks from index seen onward and then moves seen to the end, so the next call counts
// only newer sounds. This holds as long as the history only grows.
int ClicksSince(engine::NullMixer& mixer, std::size_t& seen) {
    const auto history = mixer.History();
    int clicks = 0;
    for (std::size_t i = seen; i < history.size(); ++i)
        clicks += history[i].ClipName() == "click";
    seen = history.size();
    return clicks;
}

TEST_F(SceneTest, StartsOnTheMainMenuWithTheMenuMusic) {
    EXPECT_TRUE(Shown(God().MenuMain));
    EXPECT_TRUE(Shown(God().MenuBackGround));
    EXPECT_FALSE(Shown(God().MenuSelectLevel));
    EXPECT_FALSE(Shown(God().Game));
    engine::AudioSource* music = MusicBase::Instance->MainChannel();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());
    const auto& menuTracks = MusicBase::Instance->MusicMap;
    // The clip only has to be one of the menu's tracks, so the test does not depend on which one
    // is playing.
    EXPECT_NE(std::find(menuTracks.begin(), menuTracks.end(), music->Clip()), menuTracks.end());
}

TEST_F(SceneTest, LevelPagesAreNamedAndWrapAround) {
    Tap("UI/MenuMain/Play");
    ASSERT_TRUE(Shown(God().MenuSelectLevel));
    ASSERT_EQ(God().PageCount(), 25);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(God().Pages()[static_cast<std::size_t>(i)]->Name(), std::to_string(i + 1));
        EXPECT_EQ(God().Pages()[static_cast<std::size_t>(i)]->ActiveSelf(), i == 0);
    }
    // Going back from index 0 wraps to index 24, and Next from there wraps to 0 again.
    Tap("UI/MenuSelectLevel/Previous");
    EXPECT_TRUE(God().Pages()[24]->ActiveSelf());
    Tap("UI/MenuSelectLevel/Next");
    EXPECT_TRUE(God().Pages()[0]->ActiveSelf());
    Tap("UI/MenuSelectLevel/Next");
    EXPECT_TRUE(God().Pages()[1]->ActiveSelf());
    // LevelButton ignores hidden pages, so finding level 21 means that its page is now showing.
    EXPECT_NE(LevelButton(21), nullptr);
}

TEST_F(SceneTest, ALockedLevelOnlyClicks) {
    auto* mixer = E().Service<engine::NullMixer>();
    ASSERT_NE(mixer, nullptr);
    Tap("UI/MenuMain/Play");
    // Taken after the tap on Play, so that any sound of that tap is not counted with the locked
    // level's click.
    std::size_t seen = mixer->History().size();
    Tap(LevelButton(2));
    EXPECT_EQ(ClicksSince(*mixer, seen), 1);
    EXPECT_TRUE(Shown(God().MenuSelectLevel));
    EXPECT_FALSE(Shown(God().Game));
    // The test of level 1 below reads 1 from this key once the level is open, so 0 shows that the
    // locked level was not entered.
    EXPECT_EQ(engine::Prefs::GetInt("gui493", 0), 0);
}

TEST_F(SceneTest, TheBackKeyQuitsOnlyFromTheMainMenu) {
    Tap("UI/MenuMain/Play");
    // In the level window the key neither quits nor closes the window; only after Home has brought
    // back the main menu does it ask the engine to quit.
    Key(engine::Key::Escape);
    EXPECT_FALSE(E().QuitRequested());
    EXPECT_TRUE(Shown(God().MenuSelectLevel));
    Tap("UI/MenuSelectLevel/Home");
    Key(engine::Key::Escape);
    EXPECT_TRUE(E().QuitRequested());
}

TEST_F(SceneTest, LevelOneWaitsForTheTutorialPressAndPausesWithTheBackKey) {
    Tap("UI/MenuMain/Play");
    Tap(LevelButton(1));
    ASSERT_TRUE(Shown(God().Game));
    EXPECT_TRUE(Shown(God().PanelTop));
    EXPECT_EQ(engine::Prefs::GetInt("gui493", 0), 1);
    Run(120);
    EXPECT_TRUE(Shown(Board().Tutorial));
    EXPECT_FALSE(Board().LevelStarted());
    // Read after 120 frames under the tutorial, so that the later comparison with LimitTime covers
    // all of that wait.
    const float before = Board().Countdown();
    Tap(Find("UI/Tutorial/Shade"));
    EXPECT_FALSE(Shown(Board().Tutorial));
    EXPECT_TRUE(Board().LevelStarted());
    EXPECT_FLOAT_EQ(before, Board().CurrentLevel()->LimitTime) << "no time ran before the press";
    Run(30);
    EXPECT_LT(Board().Countdown(), before);

    Key(engine::Key::Escape);
    EXPECT_TRUE(Board().IsPaused());
    EXPECT_TRUE(Shown(Board().PauseUI));
    const float paused = Board().Countdown();
    // The same 30 frames that lowered the countdown before the pause must now leave it unchanged.
    Run(30);
    EXPECT_FLOAT_EQ(Board().Countdown(), paused);
    Tap("UI/MenuPause/Resume");
    EXPECT_FALSE(Board().IsPaused());
    EXPECT_FALSE(Shown(Board().PauseUI));
}

TEST_F(SceneTest, AWinUnlocksTheNextLevelAndTheProgressSurvivesARestart) {
    // A short, easy level 2: unlock it and make its target 0, as a played level 1 would.
    Map& one = God().Levels()[0];
    // Levels() counts from 0, so index 1 is level 2 and index 2 is level 3, the one this win must
    // unlock. These references reach the live levels, so the writes below take effect in the game.
    Map& two = God().Levels()[1];
    one.Win = true;
    two.Locked = false;
    // With a target of 0 the level is won when its time runs out, without a single move.
    two.TargetScore = 0;
    two.LimitTime = 2;
    Tap("UI/MenuMain/Play");
    Tap(LevelButton(2));
    ASSERT_TRUE(Shown(God().Game));
    Run(60 + 2 * 60 + 10); // the start delay, the level's two seconds, a little more
    ASSERT_TRUE(Shown(God().MenuWin));
    EXPECT_EQ(God().MaxWinLevel, 2);
    EXPECT_EQ(engine::Prefs::GetInt("MaxWinLevel", 0), 2);
    EXPECT_TRUE(two.Win);
    EXPECT_FALSE(God().Levels()[2].Locked);
    Run(120); // the count-up
    Tap("UI/MenuWin/Next");
    EXPECT_FALSE(Shown(God().MenuWin));
    // Next leads straight into level 3, not back to the level window.
    EXPECT_EQ(Board().CurrentLevel(), &God().Levels()[2]);

    // After this the levels are fetched again through God(), because one and two refer to the
    // levels of the first launch.
    Launch(); // the program starts again on the same data
    EXPECT_TRUE(God().Levels()[1].Win);
    EXPECT_FALSE(God().Levels()[2].Locked);
    // A win opens just the following level, so level 4 stays locked.
    EXPECT_TRUE(God().Levels()[3].Locked);
    EXPECT_EQ(God().MaxWinLevel, 2);
}

} // namespace

namespace {

TEST_F(SceneTest, ThePrivacyWindowOpensThePolicyPage) {
    Tap("UI/MenuMain/Privacy");
    ASSERT_TRUE(Shown(God().MenuPrivacy));
    EXPECT_FALSE(Shown(God().MenuMain));
    Tap("UI/MenuPrivacy/Policy");
    // Stops the test if no page was opened, since the next line reads the first entry.
    ASSERT_EQ(E().OpenedUrls().size(), 1u);
    EXPECT_NE(E().OpenedUrls()[0].find("/privacy_policy"), std::string::npos);
    Tap("UI/MenuPrivacy/Close");
    EXPECT_TRUE(Shown(God().MenuMain));
}

} // namespace

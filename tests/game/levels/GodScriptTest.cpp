// The menu controller on a real scene: pages, windows, level starts, back key, the W key.
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "game/levels/FileUtils.h"
#include "game/levels/MapListCodec.h"
#include "tests/game/levels/MenuFixture.h"

#include <limits>

using menutest::MenuScene;

namespace {

// The reference points into the live button, so use it before the scene ends or the sprite is
// changed.
const std::string& SpriteOf(const MapInf* button) {
    return button->LevelField->sprite.name;
}
// Counts stars by their own switch, not by what is on screen, so the number also holds while the
// level pages are hidden behind another window.
int StarsOn(const MapInf* button) {
    int n = 0;
    for (const auto& star : button->Stars)
        n += star->ActiveSelf() ? 1 : 0;
    return n;
}

// Without saved progress the 500 levels are spread over 25 pages of 20, and level 1 alone is open.
TEST(GodScript, FirstRunBuildsTwentyFivePagesAndShowsTheMainMenu) {
    MenuScene s({});
    GodScript* god = s.god;
    ASSERT_EQ(GodScript::Instance.Get(), god);
    ASSERT_EQ(god->PageCount(), 25);
    for (int p = 0; p < 25; ++p) {
        EXPECT_EQ(god->Pages()[p]->Name(), std::to_string(p + 1));
        EXPECT_EQ(god->Pages()[p]->Parent(), god->LevelList.Get());
        EXPECT_EQ(god->Pages()[p]->ChildCount(), 20);
    }
    EXPECT_EQ(s.ShownPage(), 1);
    EXPECT_EQ(god->CurrentPage(), 1);

    // The size is asserted first because the loop indexes this static list directly: 25 pages
    // times 20 buttons.
    ASSERT_EQ(GodScript::MapsInMenu.size(), 500u);
    for (int i = 0; i < 500; ++i) {
        const MapInf* button = GodScript::MapsInMenu[i].Get();
        ASSERT_NE(button, nullptr);
        // Buttons hold a raw pointer into Levels(), so a list that moved its elements after the
        // buttons were built would fail here.
        EXPECT_EQ(button->Level, &god->Levels()[i]); // the controller's own record, not a copy
        EXPECT_EQ(button->Owner().Name(), std::to_string(i + 1));
        // Integer division picks the page: level 20 has i = 19 and lands on Pages()[0], level 21
        // has i = 20 and lands on Pages()[1].
        EXPECT_EQ(button->Owner().Parent(), god->Pages()[i / 20].Get());
        EXPECT_EQ(button->NumberField->GetText(), std::to_string(i + 1));
        EXPECT_EQ(SpriteOf(button), i == 0 ? "open" : "locked") << "level " << i + 1;
        EXPECT_EQ(StarsOn(button), 0);
    }

    EXPECT_TRUE(s.Active(god->MenuMain));
    EXPECT_TRUE(s.Active(god->MenuBackGround));
    EXPECT_FALSE(s.Active(god->MenuSelectLevel));
    EXPECT_FALSE(s.Active(god->MenuWin));
    EXPECT_FALSE(s.Active(god->Game));
    EXPECT_FALSE(s.Active(god->PanelTop));
    // Showing the main menu at start-up already clicks once, which is why later tests count from 1
    // or take a baseline.
    EXPECT_EQ(s.Played("click"), 1);
    EXPECT_EQ(s.Played("menu"), 1);
    EXPECT_EQ(s.Played("play"), 0);
    EXPECT_EQ(s.log.Count("GodScript"), 0);
}

// The page is the one that holds level MaxWinLevel + 1. After 19 wins that is level 20, still on
// page 1; after 20 wins it is level 21, on page 2. After 500 wins there is no level 501, so the
// last page stays.
TEST(GodScript, StartUpShowsThePageOfTheNextLevelToWin) {
    const struct {
        int maxWinLevel, page;
    } cases[] = {{0, 1}, {19, 1}, {20, 2}, {30, 2}, {499, 25}, {500, 25}};
    for (const auto& c : cases) {
        // The page is chosen at start-up, so each case needs a scene of its own.
        MenuScene s({.maxWinLevel = c.maxWinLevel});
        EXPECT_EQ(s.god->MaxWinLevel, c.maxWinLevel);
        EXPECT_EQ(s.ShownPage(), c.page) << "MaxWinLevel " << c.maxWinLevel;
        EXPECT_EQ(s.god->CurrentPage(), c.page) << "MaxWinLevel " << c.maxWinLevel;
    }
}

// With 30 levels won the next is level 31, which makes page 2 the progress page. Opening windows
// pulls a later page back to it, but does not push an earlier page forward.
TEST(GodScript, PageButtonsWrapAndAnyWindowGoesBackTowardsTheProgressPage) {
    MenuScene s({.maxWinLevel = 30});
    GodScript* god = s.god;
    god->ShowWindow(god->MenuSelectLevel.Get());
    ASSERT_EQ(s.ShownPage(), 2);

    for (int i = 0; i < 3; ++i)
        god->UiNextPageButton();
    EXPECT_EQ(s.ShownPage(), 5); // locked pages can be browsed
    // The page is checked only after both calls, so the test does not fix which of the two windows
    // moves it back from 5 to 2.
    god->ShowWindow(god->MenuSettings.Get());
    god->ShowWindow(god->MenuSelectLevel.Get());
    EXPECT_EQ(s.ShownPage(), 2);

    god->UiPreviousPageButton();
    EXPECT_EQ(s.ShownPage(), 1);
    god->ShowWindow(god->MenuMain.Get());
    god->ShowWindow(god->MenuSelectLevel.Get());
    EXPECT_EQ(s.ShownPage(), 1); // an earlier page is kept

    // Stepping back from page 1 wraps to 25, and the next step forward wraps to 1 again.
    god->UiPreviousPageButton();
    EXPECT_EQ(s.ShownPage(), 25);
    EXPECT_EQ(god->CurrentPage(), 25);
    god->UiNextPageButton();
    EXPECT_EQ(s.ShownPage(), 1);
    EXPECT_EQ(god->CurrentPage(), 1);
    // Start-up, five windows and six page buttons.
    EXPECT_EQ(s.Played("click"), 1 + 5 + 6);
}

TEST(GodScript, WindowsShowOneAtATimeWithTheBackdrop) {
    MenuScene s({});
    GodScript* god = s.god;
    god->ShowWindow(god->MenuSettings.Get());
    EXPECT_TRUE(s.Active(god->MenuSettings));
    EXPECT_TRUE(s.Active(god->MenuBackGround));
    EXPECT_FALSE(s.Active(god->MenuMain));
    EXPECT_FALSE(s.Active(god->MenuSelectLevel));
}

// Pressing a locked level must leave no trace but the sound: same window, no level on the board,
// no start counted and no preference written.
TEST(GodScript, ALockedLevelOnlyClicks) {
    MenuScene s({});
    GodScript* god = s.god;
    god->ShowWindow(god->MenuSelectLevel.Get());
    // Taken after ShowWindow, which clicks too, so that the press alone accounts for the
    // difference.
    const int clicks = s.Played("click");
    // Index 1 is level 2, still locked on a first run. Pressing the real button component also
    // covers its wiring to the controller.
    GodScript::MapsInMenu[1]->Owner().GetComponent<engine::Button>()->Press();
    EXPECT_EQ(s.Played("click"), clicks + 1);
    EXPECT_TRUE(s.Active(god->MenuSelectLevel));
    EXPECT_FALSE(s.Active(god->Game));
    EXPECT_EQ(god->StartCountValue, 0);
    EXPECT_FALSE(s.prefs.HasKey("gui493"));
    EXPECT_EQ(s.board->CurrentLevel(), nullptr);
    EXPECT_EQ(s.Played("play"), 0);
}

// Adding one to the largest int would overflow, which is undefined for signed numbers. The count
// has to stay put while the level still starts.
TEST(GodScript, TheStartCountStopsAtItsLargestValue) {
    MenuScene s({.startCount = std::numeric_limits<int>::max()});
    s.god->PlayLevel(s.god->GetLevel(1), true);
    EXPECT_EQ(s.board->CurrentLevel(), s.god->GetLevel(1));
    EXPECT_EQ(s.god->StartCountValue, std::numeric_limits<int>::max());
    EXPECT_EQ(engine::PreferenceStore(s.folder.path).GetInt("gui493"),
              std::numeric_limits<int>::max());
}

// One press has to switch the windows, put the level on the board, change the music and raise the
// stored count from 6 to 7.
TEST(GodScript, ALevelButtonStartsItsLevelAndCountsTheStart) {
    MenuScene s({.startCount = 6});
    GodScript* god = s.god;
    EXPECT_EQ(god->StartCountValue, 6); // read when the controller is created
    god->ShowWindow(god->MenuSelectLevel.Get());
    GodScript::MapsInMenu[0]->Owner().GetComponent<engine::Button>()->Press();

    EXPECT_EQ(s.board->CurrentLevel(), god->GetLevel(1));
    EXPECT_TRUE(s.Active(god->Game));
    EXPECT_TRUE(s.Active(god->PanelTop));
    for (auto* w : {&god->MenuMain, &god->MenuSelectLevel, &god->MenuBackGround, &god->MenuWin})
        EXPECT_FALSE(s.Active(*w));
    EXPECT_EQ(s.Played("play"), 1);
    EXPECT_EQ(god->StartCountValue, 7);
    // A second store opened on the same folder reads what was written there, not the values held
    // by the running scene.
    EXPECT_EQ(engine::PreferenceStore(s.folder.path).GetInt("gui493"), 7); // saved at once

    // Leaving goes back to the level pages with the menu music.
    god->StopLevel();
    EXPECT_TRUE(s.Active(god->MenuSelectLevel));
    EXPECT_FALSE(s.Active(god->Game));
    EXPECT_FALSE(s.Active(god->PanelTop));
    // Once at start-up and once on leaving the level; opening the level pages in between did not
    // start the music again.
    EXPECT_EQ(s.Played("menu"), 2);
}

// Plays a level to its end, then follows the result through the controller's record, the
// preferences, the buttons, the win window and the level file.
TEST(GodScript, AWonLevelIsSavedUnlocksTheNextAndOpensTheWinWindow) {
    MenuScene s({});
    GodScript* god = s.god;
    Map* level = god->GetLevel(2); // no tutorial: play begins a second after the start
    // GetLevel returns the controller's own record, so these edits take effect on the level that
    // is played. Level 2 is locked on a first run and is opened by hand.
    level->Locked = false;
    level->LimitTime = 2;
    level->TargetScore = 100;
    god->PlayLevel(level, false);
    // Long enough to pass the one-second delay; the assert below stops the test if play has not
    // begun, since the score would then mean nothing.
    s.Step(70);
    ASSERT_TRUE(s.board->LevelStarted());
    s.board->AddScore(180); // 1.8 times the target: three stars at the next release
    // Press and release are queued in separate steps so that each is handled in its own frame; the
    // stars are worked out on the release.
    s.engine.GetInput().QueuePointerDown({10, 10});
    s.Step();
    s.engine.GetInput().QueuePointerUp({10, 10});
    s.Step();
    ASSERT_EQ(s.board->CurrentStars(), 3);
    s.Step(150); // the time runs out

    EXPECT_TRUE(s.Active(god->MenuWin));
    EXPECT_EQ(god->MaxWinLevel, 2);
    EXPECT_EQ(s.prefs.GetInt("MaxWinLevel"), 2);
    EXPECT_FALSE(god->GetLevel(3)->Locked);
    // The list counts from 0, so [1] is the level just won and [2] the one it unlocked.
    EXPECT_EQ(SpriteOf(GodScript::MapsInMenu[1].Get()), "win");
    EXPECT_EQ(StarsOn(GodScript::MapsInMenu[1].Get()), 3);
    EXPECT_EQ(SpriteOf(GodScript::MapsInMenu[2].Get()), "open");
    EXPECT_EQ(s.winWindow->NextLevel(), god->GetLevel(3));

    // The file already holds the win.
    std::string bytes;
    // Decoding the bytes directly keeps the loader's fallback to a backup from hiding a bad file.
    ASSERT_TRUE(engine::ReadWholeFile(FileUtils("DataFile", "MapDataBrelo2.dat").Path(), bytes));
    const std::vector<Map> saved = MapListCodec::Decode(bytes).maps;
    ASSERT_GE(saved.size(), 3u);
    EXPECT_TRUE(saved[1].Win);
    EXPECT_EQ(saved[1].Stars, 3);
    EXPECT_EQ(saved[1].HightScore, 180);
    EXPECT_FALSE(saved[2].Locked);

    s.Step(120); // the count-up ends on the score with all three stars
    EXPECT_EQ(s.win.current->GetText(), "180");
    for (auto* star : s.win.stars)
        EXPECT_TRUE(star->ActiveSelf());
}

// Level numbers start at 1, so level n is Levels()[n - 1]. In the table a level of 0 means that no
// record is expected, as for 0 and 501; -1 and -77 both give level 500.
TEST(GodScript, GetLevelGivesNoneOutsideTheListAndTheLastForANegativeNumber) {
    MenuScene s({});
    const struct {
        int asked, level;
    } cases[] = {{1, 1}, {250, 250}, {500, 500}, {-1, 500}, {-77, 500}, {0, 0}, {501, 0}};
    for (const auto& c : cases) {
        Map* record = s.god->GetLevel(c.asked);
        if (c.level == 0) {
            EXPECT_EQ(record, nullptr) << c.asked;
        } else {
            ASSERT_NE(record, nullptr) << c.asked;
            EXPECT_EQ(record->Level, c.level);
            EXPECT_EQ(record, &s.god->Levels()[c.level - 1]);
        }
    }
}

TEST(GodScript, TheBackKeyQuitsOnlyFromTheMainMenu) {
    MenuScene s({});
    s.god->ShowWindow(s.god->MenuSelectLevel.Get());
    s.engine.GetInput().QueueKeyDown(engine::Key::Escape);
    s.Step();
    EXPECT_FALSE(s.engine.QuitRequested());
    EXPECT_TRUE(s.Active(s.god->MenuSelectLevel));

    s.god->ShowWindow(s.god->MenuMain.Get());
    // A step without a new key press shows that the earlier Escape was used up and does not quit
    // once the main menu is open.
    s.Step();
    EXPECT_FALSE(s.engine.QuitRequested());
    s.engine.GetInput().QueueKeyDown(engine::Key::Escape);
    s.Step();
    EXPECT_TRUE(s.engine.QuitRequested());
}

TEST(GodScript, TheWKeyWinsEveryLevelInMemoryInDebugBuildsOnly) {
    {
        // The inner block ends this scene before the next is created, because Instance and
        // MapsInMenu are static and shared by both.
        MenuScene s({.debugBuild = false});
        s.engine.GetInput().QueueKeyDown(engine::Key::W);
        s.Step();
        EXPECT_TRUE(s.god->GetLevel(2)->Locked);
        EXPECT_EQ(SpriteOf(GodScript::MapsInMenu[1].Get()), "locked");
    }
    MenuScene s({});
    // The write time is taken before the key press, so an unchanged time afterwards shows that the
    // file was not written.
    const auto fileBefore =
        std::filesystem::last_write_time(s.folder.path / "DataFile" / "MapDataBrelo2.dat");
    s.engine.GetInput().QueueKeyDown(engine::Key::W);
    s.Step();
    for (int i = 0; i < 500; ++i) {
        const Map& record = s.god->Levels()[i];
        // The key gives every level the same result, one star and a score of 100, whatever its
        // target.
        EXPECT_TRUE(record.Win && !record.Locked && record.Stars == 1 && record.HightScore == 100)
            << "level " << i + 1;
        EXPECT_EQ(SpriteOf(GodScript::MapsInMenu[i].Get()), "win");
        EXPECT_EQ(StarsOn(GodScript::MapsInMenu[i].Get()), 1);
    }
    EXPECT_EQ(std::filesystem::last_write_time(s.folder.path / "DataFile" / "MapDataBrelo2.dat"),
              fileBefore); // not saved by itself
}

TEST(GodScript, SavedLevelsAreWhatTheNextRunLoads) {
    std::filesystem::path kept;
    // Declared outside the first scene's block so that the copied data outlives that scene.
    menutest::TempFolder folder;
    {
        MenuScene s({});
        for (int n = 1; n <= 3; ++n) { // won in order, as play wins them
            Map* level = s.god->GetLevel(n);
            level->Win = true;
            level->Locked = false;
            level->Stars = 2;
            level->HightScore = 4321;
        }
        s.god->GetLevel(4)->Locked = false;
        // The edits above are only in memory; this call is what puts them into the file that is
        // copied next.
        s.god->SaveLevels();
        std::filesystem::copy(s.folder.path, folder.path,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    // A second run on the same data folder, with a controller left without its scene: it says
    // so and carries on with the list.
    engine::LogCapture log;
    engine::Engine engine;
    // The folder must be set before the controller is added, since the controller reads its data
    // from there.
    engine.SetDataPath(folder.path);
    GodScript* god = engine.CreateObject("GodScript")->AddComponent<GodScript>();
    // By the end of the first frame the controller has tried to build its pages and show a window,
    // and has logged what it lacked.
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(log.Count("no level pages are built"), 1);
    EXPECT_EQ(log.Count("ShowWindow without a window"), 1);
    EXPECT_EQ(god->PageCount(), 0);
    god->PlayLevel(god->GetLevel(1), false);
    EXPECT_EQ(log.Count("no board to start the level on"), 1);
    ASSERT_EQ(god->Levels().size(), 500u);
    EXPECT_EQ(god->GetLevel(3)->Stars, 2);
    EXPECT_EQ(god->GetLevel(3)->HightScore, 4321);
    EXPECT_TRUE(god->GetLevel(3)->Win);
    // Level 4 is locked in a new list, so finding it open shows that the saved list was loaded and
    // not a generated one.
    EXPECT_FALSE(god->GetLevel(4)->Locked);
    EXPECT_TRUE(god->GetLevel(5)->Locked);
}

TEST(GodScript, OutboundLinksAndTheRatedMarker) {
    MenuScene s({});
    s.god->MoreGames();
    s.god->PrivacyPolicy();
    // Checked before Rate(), so the marker can only come from that call and not from the other two
    // links.
    EXPECT_FALSE(s.prefs.HasKey("Rated"));
    s.god->Rate();
    const auto& urls = s.engine.OpenedUrls();
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_NE(urls[0].find("/store/apps/developer?id=Torvane%20Games"), std::string::npos);
    EXPECT_NE(urls[1].find("/privacy_policy"), std::string::npos);
    EXPECT_NE(urls[2].find("/store/apps/details?id=com.torvane.glimmet"), std::string::npos);
    EXPECT_EQ(engine::PreferenceStore(s.folder.path).GetInt("Rated"), 1);
}

} // namespace

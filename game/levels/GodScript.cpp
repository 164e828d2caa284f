// The menu controller: level list, level pages, windows, level start and leave, back key.
#include "game/levels/GodScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Prefs.h"
#include "game/ads/MyAds.h"
#include "game/app/MyApp.h"
#include "game/app/MySource.h"
#include "game/audio/MusicBase.h"
#include "game/audio/SoundBase.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/FileUtils.h"
#include "game/levels/MapInf.h"

#include <limits>
#include <string>

engine::Ref<GodScript> GodScript::Instance;
// Entry Level - 1 is the button of that level; an entry can be empty, so it is tested before use.
std::vector<engine::Ref<MapInf>> GodScript::MapsInMenu;

namespace {
void PlayMusic(MusicType type) {
    if (MusicBase* music = MusicBase::Instance.Get()) music->PlayMusic(type, 1);
}
void SetActive(const engine::Ref<engine::Object>& o, bool active) {
    if (engine::Object* object = o.Get()) object->SetActive(active);
}
Torvane::Main::App::MyAds* Ads() {
    return Torvane::Main::App::MyAds::Instance.Get();
}
} // namespace

// Defined here because FileUtils is a complete type in this file, which destroying _levelGetter
// needs.
GodScript::GodScript() = default;
GodScript::~GodScript() = default;

void GodScript::OnCreate() {
    Instance = this;
    StartCountValue = engine::Prefs::GetInt(StartCountKey, 0);
}

void GodScript::OnDestroy() {
    // A later controller may have taken Instance already; then it and its buttons stay untouched.
    if (Instance == this) {
        Instance = nullptr;
        MapsInMenu.clear();
    }
}

// The list comes first, because MakePages passes pointers to its records to the buttons and
// GetLevel hands out more; resizing _maps afterwards would invalidate them. MaxWinLevel has to be
// read before ShowPage(-1), which works out the progress page from it.
void GodScript::OnFirstFrame() {
    _maps = std::vector<Map>();
    _levelGetter = std::make_unique<FileUtils>("DataFile", "MapDataBrelo2.dat");
    // The stored highest won level helps to tell a damaged list from the last one saved.
    _maps = _levelGetter->GetLevels(engine::Prefs::GetInt(KeyMaxWinLevel, 0));
    MakePages();
    MaxWinLevel = engine::Prefs::GetInt(KeyMaxWinLevel, 0);
    // Starts at the last page, since ShowPage(-1) lowers _currentPage to the progress page but
    // does not raise it to that page.
    _currentPage = PageCount();
    ShowPage(-1);
    ShowWindow(MenuMain.Get());
    PlayMusic(MusicType::Map);
}

void GodScript::OnFrame() {
    // A debug aid: a desktop keyboard must not overwrite real progress at the next save.
    if (engine::Application::IsDebugBuild() && engine::Input::KeyWentDown(engine::Key::W)) {
        for (Map& record : _maps) {
            record.Stars = 1;
            record.Locked = false;
            record.Win = true;
            record.HightScore = 100;
            const std::size_t i = static_cast<std::size_t>(record.Level - 1);
            if (i < MapsInMenu.size())
                if (MapInf* button = MapsInMenu[i].Get()) button->SetupLevel(&record);
        }
    }
    if (engine::Input::KeyWentDown(engine::Key::Escape) && MenuMain && MenuMain->ActiveSelf())
        engine::Application::Quit();
}

void GodScript::MakePages() {
    MapsInMenu.clear();
    _pages.clear();
    if (LevelsInOnePage <= 0) {
        engine::Log::Error("GodScript: LevelsInOnePage is " + std::to_string(LevelsInOnePage) +
                           ", no level pages are built");
        return;
    }
    if (!PagePrefab || !LevelPrefab || !LevelList) {
        engine::Log::Error("GodScript: the page template, level template or level list is "
                           "missing, no level pages are built");
        return;
    }
    const int levels = static_cast<int>(_maps.size());
    // An upper bound on the pages: 45 levels at 20 a page give 45 / 20 + 1 = 3, and 500 levels
    // give 26 for 25 pages.
    _pages.reserve(static_cast<std::size_t>(levels / LevelsInOnePage + 1));
    engine::Object* page = nullptr;
    for (int i = 0; i < levels; ++i) {
        if (i % LevelsInOnePage == 0) {
            page = Host().Instantiate(PagePrefab, LevelList.Get());
            _pages.emplace_back(page);
            if (page) {
                page->SetName(std::to_string(_pages.size()));
                page->SetActive(false);
            }
        }
        MakeLevelInList(&_maps[static_cast<std::size_t>(i)], page);
    }
}

void GodScript::MakeLevelInList(Map* Level, engine::Object* parenTransform) {
    engine::Object* button = Host().Instantiate(LevelPrefab);
    MapInf* info = nullptr;
    if (button) {
        button->SetParent(parenTransform, true);
        button->SetLocalPosition(engine::Vec3(0, 0, 0));
        button->SetLocalScale(engine::Vec3(1, 1, 1));
        button->SetName(std::to_string(Level->Level));
        info = button->GetComponent<MapInf>();
    }
    if (info)
        info->SetupLevel(Level);
    else
        engine::Log::Error("GodScript: the level template has no MapInf (level " +
                           std::to_string(Level->Level) + ")");
    // Kept even when empty: the board finds a level's button at Level - 1.
    MapsInMenu.emplace_back(info);
}

// -1 asks for the page that fits the player's progress and updates _currentPage; other numbers are
// clamped for this call and leave it alone. With 20 levels a page, a MaxWinLevel of 40 gives 40 /
// 20 + 1 = page 3, where level 41 is. A smaller _currentPage is kept, so reopening a window does
// not move a player who paged back.
void GodScript::ShowPage(int PageNumber) {
    const int pageCount = PageCount();
    if (PageNumber == -1) {
        const int progressPage = LevelsInOnePage > 0 ? MaxWinLevel / LevelsInOnePage + 1 : 1;
        if (_currentPage > progressPage) _currentPage = progressPage;
        if (_currentPage > pageCount) _currentPage = pageCount;
        if (_currentPage <= 0) _currentPage = 1;
        PageNumber = _currentPage;
    }
    if (PageNumber > pageCount) PageNumber = pageCount;
    // Raising to 1 comes last, so with no pages the number is 1 and the loop simply does not run.
    if (PageNumber < 1) PageNumber = 1;
    for (int p = 0; p < pageCount; ++p)
        SetActive(_pages[static_cast<std::size_t>(p)], p + 1 == PageNumber);
}

// Wraps from the last page to the first. Paging can go past the progress page; the next ShowWindow
// brings it back there.
void GodScript::UiNextPageButton() {
    SoundBase::Play(&SoundClips::click, false);
    _currentPage += 1;
    if (_currentPage > PageCount()) _currentPage = 1;
    ShowPage(_currentPage);
}

void GodScript::UiPreviousPageButton() {
    SoundBase::Play(&SoundClips::click, false);
    _currentPage -= 1;
    if (_currentPage <= 0) _currentPage = PageCount();
    ShowPage(_currentPage);
}

// Windows exclude one another: everything is hidden first, so the background has to be switched on
// again at the end. A null window leaves just the background showing.
void GodScript::ShowWindow(engine::Object* window) {
    SoundBase::Play(&SoundClips::click, false);
    HideAllWindows();
    ShowPage(-1);
    if (window && window == MenuMain.Get())
        if (auto* ads = Ads()) ads->HideBanner();
    if (window)
        window->SetActive(true);
    else
        engine::Log::Warning("GodScript: ShowWindow without a window");
    SetActive(MenuBackGround, true);
}

// Also hides the board and its top panel, so a caller starting play must switch both on
// afterwards, as PlayLevelAfterAds does.
void GodScript::HideAllWindows() {
    for (const engine::Ref<engine::Object>* w :
         {&MenuMain, &MenuSettings, &MenuCrossPromo, &MenuPrivacy, &MenuPrivacyADs,
          &MenuSelectLevel, &MenuPause, &MenuGameOver, &MenuWin, &MenuBackGround})
        SetActive(*w, false);
    SetActive(PanelTop, false);
    SetActive(Game, false);
}

void GodScript::PlayLevel(Map* levelToPlay, bool showInterstitial) {
    SoundBase::Play(&SoundClips::click, false);
    if (!levelToPlay) {
        engine::Log::Warning("GodScript: PlayLevel without a level");
        return;
    }
    // Tested before the music and windows change, so pressing a locked level only makes the click
    // sound.
    if (levelToPlay->Locked) return;
    PlayMusic(MusicType::Match3);
    HideAllWindows();
    // Kept in a member because the ad callback carries no level; PlayLevelAfterAds reads it on
    // both paths.
    _levelToPlayAfterADs = levelToPlay;
    auto* ads = Ads();
    if (NeedToShoAds() && ads && showInterstitial) {
        // The ads manager calls back once, at once or after the player's consent answer.
        ads->ShowInterstitial([self = engine::Ref<GodScript>(this)] {
            if (GodScript* god = self.Get()) god->PlayLevelAfterAds();
        });
        return;
    }
    PlayLevelAfterAds();
}

void GodScript::PlayLevelAfterAds() {
    HideAllWindows();
    SetActive(Game, true);
    SetActive(PanelTop, true);
    // A count at the largest int stays there rather than wrap to negative.
    if (StartCountValue < std::numeric_limits<int>::max()) StartCountValue += 1;
    engine::Prefs::SetInt(StartCountKey, StartCountValue);
    engine::Prefs::Save();
    if (GlimmetScript* board = GlimmetGame.Get())
        board->StartLevel(_levelToPlayAfterADs);
    else
        engine::Log::Error("GodScript: no board to start the level on");
    if (NeedToShoAds())
        if (auto* ads = Ads()) ads->ShowBanner();
}

// StartCountValue grows by one per level start and is kept between runs, so leaving any of the
// first five levels started skips the ad, and from the sixth start on one is requested. Without an
// ads manager the level selection opens at once.
void GodScript::StopLevel() {
    PlayMusic(MusicType::Map);
    auto* ads = Ads();
    if (StartCountValue < 6 || !ads) {
        ShowWindow(MenuSelectLevel.Get());
        return;
    }
    ads->ShowInterstitial([self = engine::Ref<GodScript>(this)] {
        if (GodScript* god = self.Get()) god->StopLevelAfterADs();
    });
}

void GodScript::StopLevelAfterADs() {
    ShowWindow(MenuSelectLevel.Get());
}

// A number above the count becomes 0, which no record has, so 501 of 500 gives nullptr; a negative
// one becomes the last level, so -1 gives level 500.
Map* GodScript::GetLevel(int levelNumber) {
    const int count = static_cast<int>(_maps.size());
    if (levelNumber > count) levelNumber = 0;
    if (levelNumber < 0) levelNumber = count;
    for (Map& record : _maps)
        if (record.Level == levelNumber) return &record;
    return nullptr;
}

// The writer gets bytes encoded during this call, so _maps may change while they are being
// written.
void GodScript::SaveLevels() {
    // With a writer, the level-end frame does not wait on the disk.
    if (_levelGetter && engine::FileWriter::Current())
        _levelGetter->SaveAllLevelsVia(*engine::FileWriter::Current(), _maps);
    else if (_levelGetter)
        _levelGetter->SaveAllLevels(_maps);
    else
        engine::Log::Warning("GodScript: SaveLevels before the level list was loaded");
}

void GodScript::MoreGames() {
    Torvane::Main::App::MyApp::OpenLink(TorvaneSave::MySource::StoreLink());
}

void GodScript::PrivacyPolicy() {
    Torvane::Main::App::MyApp::OpenLink(TorvaneSave::MySource::PolicyLink());
}

// The flag records that the link was requested, not that a rating was given, and is saved at once.
void GodScript::Rate() {
    Torvane::Main::App::MyApp::OpenLink(TorvaneSave::MySource::ApplicationLink());
    engine::Prefs::SetInt("Rated", 1);
    engine::Prefs::Save();
}

#pragma once
// The menu controller: owns the level list, builds the level pages, switches the windows,
// starts and leaves levels, paces the advertising around level starts, and handles the back key.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "game/levels/Map.h"

#include <memory>
#include <string>
#include <vector>

class FileUtils;
class GlimmetScript;
class MapInf;

class GodScript : public engine::Component {
public:
    static engine::Ref<GodScript> Instance;
    /// The level buttons; entry k is the button of level k + 1.
    static std::vector<engine::Ref<MapInf>> MapsInMenu;

    engine::Ref<engine::Object> MenuMain;
    engine::Ref<engine::Object> MenuSettings;   // optional
    engine::Ref<engine::Object> MenuCrossPromo; // optional
    engine::Ref<engine::Object> MenuPrivacy;    // optional
    engine::Ref<engine::Object> MenuPrivacyADs; // optional
    engine::Ref<engine::Object> MenuSelectLevel;
    engine::Ref<engine::Object> MenuPause; // optional
    engine::Ref<engine::Object> MenuGameOver;
    engine::Ref<engine::Object> MenuWin;
    engine::Ref<engine::Object> MenuBackGround;
    engine::Ref<engine::Object> PanelTop;
    engine::Ref<engine::Object> Game;
    engine::Ref<GlimmetScript> GlimmetGame;
    engine::Ref<engine::Object> LevelList;
    engine::Template PagePrefab;
    int LevelsInOnePage = 20;
    engine::Template LevelPrefab;
    std::string KeyMaxWinLevel = "MaxWinLevel";
    int MaxWinLevel = 0;
    std::string StartCountKey = "gui493";
    int StartCountValue = 0;

    GodScript();
    ~GodScript() override;

    void ShowWindow(engine::Object* window);
    void UiNextPageButton();
    void UiPreviousPageButton();
    void PlayLevel(Map* levelToPlay, bool showInterstitial);
    void StopLevel();
    /// The record of a level, or nullptr (0 or past the end; a negative number gives the last).
    Map* GetLevel(int levelNumber);
    void SaveLevels();
    void MoreGames();
    void PrivacyPolicy();
    void Rate();

    // Views for the scene, tests and tools.
    int CurrentPage() const { return _currentPage; }
    int PageCount() const { return static_cast<int>(_pages.size()); }
    const std::vector<engine::Ref<engine::Object>>& Pages() const { return _pages; }
    std::vector<Map>& Levels() { return _maps; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void MakePages();
    void MakeLevelInList(Map* Level, engine::Object* parenTransform);
    void ShowPage(int PageNumber);
    void HideAllWindows();
    void PlayLevelAfterAds();
    void StopLevelAfterADs();
    bool NeedToShoAds() const { return StartCountValue > 5; }

    std::vector<engine::Ref<engine::Object>> _pages;
    int _currentPage = 0;
    std::vector<Map> _maps; // never resized after start-up: records are shared by pointer
    Map* _levelToPlayAfterADs = nullptr;
    std::unique_ptr<FileUtils> _levelGetter;
};

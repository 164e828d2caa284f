#include "game/scene/StartScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"
#include "engine/fx/Animation.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/audio/GameAudio.h"
#include "game/audio/MusicBase.h"
#include "game/audio/SoundBase.h"
#include "game/audio/ToggleMusic.h"
#include "game/audio/ToggleSound.h"
#include "game/board/GlimmetScript.h"
#include "game/board/IdleHint.h"
#include "game/board/ScoreBar.h"
#include "game/board/ToggleHint.h"
#include "game/levels/GodScript.h"
#include "game/scene/AdsScene.h"
#include "game/scene/AppScene.h"
#include "game/scene/BoardScene.h"
#include "game/scene/GameSprites.h"
#include "game/scene/LanguagePicker.h"
#include "game/scene/LevelButtons.h"
#include "game/scene/PageGrid.h"
#include "game/scene/PanelReadouts.h"
#include "game/scene/RestingFloat.h"
#include "game/scene/ResultWindows.h"
#include "game/scene/ScreenScaling.h"
#include "game/scene/StartUpWork.h"
#include "game/scene/UiKit.h"

using namespace engine;

namespace {

void BuildAudio(Engine& e) {
    const auto* mixer = e.Service<Mixer>();
    const GameAudio& audio = GameAudio::Shared(e.Service<StartUpWork>(), mixer && mixer->Audible());
    Object* music = e.CreateObject("Music");
    music->AddComponent<AudioSource>();
    audio.AssignTo(*music->AddComponent<MusicBase>());
    Object* sound = e.CreateObject("Sound");
    sound->AddComponent<AudioSource>()->SetPlayOnStart(false);
    audio.AssignTo(*sound->AddComponent<SoundBase>());
}

// Lays out the fixed parts of the top strip and returns the node, under which the stars, the
// readouts and the pause button are added later. The strip is 330 high around y 795, so it runs
// from 630 to 960, the top edge of a 1920-high layout centred on zero. The time bar back, 654 to
// 706, lies inside it.
Object* BuildTopPanel(Engine& e, const GameSprites& s, Object* canvas) {
    Object* panel = ui::Node(e, canvas, "PanelTop");
    ui::Image(e, panel, "Strip", s.Get("window"), {0, 795}, {1060, 330}, ui::kPanel);
    ui::Label(e, panel, "LevelCaption", "Panel/Level", {-380, 930}, {300, 50}, 36, ui::kAccent);
    ui::Label(e, panel, "ScoreCaption", "Panel/Score", {0, 930}, {300, 50}, 36, ui::kAccent);
    ui::Label(e, panel, "TargetCaption", "Panel/Target", {380, 930}, {300, 50}, 36, ui::kAccent);
    ui::Image(e, panel, "TimeBarBack", s.Get("timebar_bg"), {0, 680}, {920, 52});
    return panel;
}

// Works through pointers to the board's three star fields, so that one loop can both create the
// images and fill the fields. The names count from 1 while the index counts from 0: index 0 gives
// "Star1" at x 260, then come 350 and 440, which leaves a gap of 10 between stars 80 wide.
void BuildStars(Engine& e, const GameSprites& s, Object* panel, GlimmetScript& board) {
    Ref<Object>* stars[] = {&board.Star1, &board.Star2, &board.Star3};
    for (int i = 0; i < 3; ++i) {
        UiImage* star = ui::Image(e, panel, "Star" + std::to_string(i + 1), s.Get("star"),
                                  {260.0f + 90.0f * static_cast<float>(i), 760}, {80, 80});
        ui::MaterialisingStar(star->Owner());
        *stars[i] = &star->Owner();
    }
}

// Under the target: how far the score is from each star.
void BuildScoreBar(Engine& e, const GameSprites& s, Object* panel) {
    Object* root = ui::Node(e, panel, "ScoreBar", {360, 826});
    auto* bar = root->AddComponent<ScoreBar>();
    ui::Image(e, root, "Track", Sprite{}, {0, 0}, {bar->Width + 8, 20}, {0.05f, 0.04f, 0.12f, 1});
    bar->Fill = ui::Image(e, root, "Fill", Sprite{}, {0, 0}, {bar->Width, 12}, ui::kAccent);
    bar->Fill->fillAmount = 0;
    for (int i = 0; i < 3; ++i) {
        UiImage* mark = ui::Image(e, root, "Mark" + std::to_string(i + 1), s.Get("star"), {0, 0},
                                  {28, 28}, bar->Unlit);
        bar->Marks[static_cast<std::size_t>(i)] = mark;
    }
}

// A banner that pops in when its booster appears.
Animation* BuildGratz(Engine& e, const GameSprites& s, Object* canvas, int index) {
    Object* root = ui::Node(e, canvas, "Gratz" + std::to_string(index), {0, 200});
    static constexpr const char* kTerms[3] = {"Gratz/Good", "Gratz/Great", "Gratz/Excellent"};
    // Translucent: it pops up over the board while the refill is still falling, and the rows
    // where items land must stay in sight through it.
    UiImage* ribbon = ui::Image(e, root, "Banner", s.Get("gratz_" + std::to_string(index)), {0, 0},
                                {760, 250}, {1, 1, 1, 0.55f});
    // The word in the player's language, on the arch of the ribbon.
    Text* word = ui::Label(e, &ribbon->Owner(), "Text", kTerms[index % 3], {0, 12}, {560, 100}, 56);
    word->outlineColor = {0.18f, 0.08f, 0.22f, 1};
    auto* anim = root->AddComponent<Animation>();
    anim->AddClip({"Pop",
                   {{AnimatedProperty::ChildActive, {{0, 1}, {1.2f, 1}, {1.21f, 0}}, false},
                    {AnimatedProperty::Scale,
                     {{0, 0.3f}, {0.18f, 1.1f}, {0.3f, 1.0f}, {1.0f, 1.0f}, {1.2f, 0.6f}}}},
                   false});
    root->Child(0)->SetActive(false);
    return anim;
}

Object* BuildTutorial(Engine& e, const GameSprites& s, Object* canvas) {
    Object* t = ui::Node(e, canvas, "Tutorial");
    ui::Image(e, t, "Shade", Sprite{}, {0, 0}, screen::kCoverSize, {0, 0, 0, 0.45f})
        ->raycastTarget = true;
    ui::Label(e, t, "Text", "Tutorial/Link", {0, 520}, {900, 220}, 60);
    // The goal, under the board, above the call to start.
    ui::Label(e, t, "Goal", "Tutorial/Goal", {0, -570}, {940, 110}, 42);
    ui::Label(e, t, "Tap", "Tutorial/TapToStart", {0, -690}, {900, 100}, 56, ui::kAccent);
    Object* handObject = &ui::Image(e, t, "Hand", s.Get("hand"), {-150, -150}, {170, 170})->Owner();
    auto* slide = handObject->AddComponent<Animation>();
    slide->AddClip(
        {"Slide",
         {{AnimatedProperty::PositionX, {{0, -200}, {0.6f, -200}, {1.6f, 200}, {2.2f, 200}}},
          {AnimatedProperty::PositionY, {{0, -250}, {0.6f, -250}, {1.6f, -60}, {2.2f, -60}}}},
         true});
    slide->playAutomatically = true;
    t->SetActive(false);
    return t;
}

// What the steps of the start scene hand on to each other.
struct SceneParts {
    Torvane::Main::App::MyApp* app = nullptr;
    UiImage* gameBackground = nullptr;
    Object* uiCanvas = nullptr;
    Object* canvas = nullptr; // every window, panel and button, scaled as one
    Object* panel = nullptr;
    Object* game = nullptr;
    GlimmetScript* board = nullptr;
    GodScript* god = nullptr;
    Object *main = nullptr, *pages = nullptr, *settings = nullptr, *privacy = nullptr;
    Object *pause = nullptr, *win = nullptr, *over = nullptr;
};

// The play screen: its background, the top panel, the board and what pops up over it.
void BuildPlayScreen(Engine& e, const GameSprites& s, SceneParts& p) {
    // The play background lies behind the board; the rest of the UI over it.
    Object* backCanvas = e.CreateObject("Backdrop");
    auto* backdrop = backCanvas->AddComponent<Canvas>();
    backdrop->behindWorld = true;
    backdrop->matchHeight = true;
    p.gameBackground =
        ui::Image(e, backCanvas, "GameBackground", s.Get("background_0"), {0, 0}, screen::kDesign);
    p.uiCanvas = e.CreateObject("UI");
    p.uiCanvas->AddComponent<Canvas>()->matchHeight = true;
    // Every window, panel and button: scaled as one to stay whole on any screen.
    p.canvas = ui::Node(e, p.uiCanvas, "Screen");
    Object* panel = p.panel = BuildTopPanel(e, s, p.canvas);
    Object* game = p.game = BuildBoard(e, s, panel);
    auto* board = p.board = game->GetComponent<GlimmetScript>();
    e.CreateObject("IdleHint", game)->AddComponent<IdleHint>();
    board->GameBackGround = p.gameBackground;
    BuildStars(e, s, panel, *board);
    BuildScoreBar(e, s, panel);
    BuildPanelReadouts(e, s, panel, *board);
    ui::IconButton(e, s, panel, "Pause", "icon_pause", {-440, 760}, 110,
                   ui::Call(board, [](GlimmetScript& b) { b.Pause(true); }));
    for (int i = 0; i < 3; ++i)
        board->Gratz.push_back(BuildGratz(e, s, p.canvas, i));
    board->Tutorial = BuildTutorial(e, s, p.canvas);
}

// The menu controller, the menu background and the fitting of both canvases to the screen.
void BuildMenuController(Engine& e, const GameSprites& s, SceneParts& p) {
    auto* god = p.god = e.CreateObject("God")->AddComponent<GodScript>();
    god->Game = p.game;
    god->GlimmetGame = p.board;
    god->PanelTop = p.panel;

    UiImage* menuBackground = ui::Image(e, p.uiCanvas, "MenuBackGround", s.Get("menu_background"),
                                        {0, 0}, screen::kDesign);
    menuBackground->sortingOrder = -1; // covers the whole screen, behind the windows
    god->MenuBackGround = &menuBackground->Owner();
    screen::BuildScreenScaling(e, p.canvas, {&p.gameBackground->Owner(), god->MenuBackGround.Get()},
                               e.FindObject("Main Camera")->GetComponent<Camera>());
}

// The main menu and its title (its buttons come last).
void BuildMainMenu(Engine& e, const GameSprites& s, SceneParts& p) {
    Object* main = p.main = ui::Node(e, p.canvas, "MenuMain");
    UiImage* title = ui::Image(e, main, "Title", s.Get("title"), {0, 560}, {900, 360});
    // The menu breathes while in use: the title floats up and down and sways a little, and comes
    // to rest when nobody touches the screen.
    title->Owner().AddComponent<RestingFloat>();
    p.god->MenuMain = main;
}

// The level pages and the templates of a page and its buttons.
void BuildLevelPages(Engine& e, const GameSprites& s, SceneParts& p) {
    Object* pages = p.pages =
        ui::Window(e, s, p.canvas, "MenuSelectLevel", {1000, 1500}, "Levels/Title");
    Object* list = ui::Node(e, pages, "LevelList", {0, 0});
    Text* pageNumber = ui::Label(e, pages, "PageNumber", "", {0, -560}, {500, 70}, 48, ui::kAccent);
    pageNumber->Owner().AddComponent<PageIndicator>();
    p.god->MenuSelectLevel = pages;
    p.god->LevelList = list;
    p.god->LevelsInOnePage = 20;
    p.god->PagePrefab = PageTemplate();
    p.god->LevelPrefab = LevelButtonTemplate(s);
}

// Settings: music, sound and hint switches, the language picker.
void BuildSettings(Engine& e, const GameSprites& s, SceneParts& p) {
    Object* settings = p.settings =
        ui::Window(e, s, p.canvas, "MenuSettings", {940, 1560}, "Settings/Title");
    ui::Label(e, settings, "MusicLabel", "Settings/Music", {-150, 520}, {400, 90}, 60);
    ui::Label(e, settings, "SoundLabel", "Settings/Sound", {-150, 380}, {400, 90}, 60);
    Toggle* musicSwitch = ui::Switch(e, s, settings, "MusicToggle", {220, 520});
    Toggle* soundSwitch = ui::Switch(e, s, settings, "SoundToggle", {220, 380});
    auto* toggleMusic = settings->AddComponent<ToggleMusic>();
    toggleMusic->MyToggle = musicSwitch;
    musicSwitch->AddListener([ref = Ref<ToggleMusic>(toggleMusic)](bool on) {
        if (ref) ref->SwitchMusic(on);
    });
    auto* toggleSound = settings->AddComponent<ToggleSound>();
    toggleSound->MyToggle = soundSwitch;
    soundSwitch->AddListener([ref = Ref<ToggleSound>(toggleSound)](bool on) {
        if (ref) ref->SwitchSound(on);
    });
    ui::Label(e, settings, "HintLabel", "Settings/Hint", {-150, 240}, {400, 90}, 60);
    Toggle* hintSwitch = ui::Switch(e, s, settings, "HintToggle", {220, 240});
    auto* toggleHint = settings->AddComponent<ToggleHint>();
    toggleHint->MyToggle = hintSwitch;
    hintSwitch->AddListener([ref = Ref<ToggleHint>(toggleHint)](bool on) {
        if (ref) ref->SwitchHint(on);
    });
    BuildLanguagePicker(e, s, settings, 100);
    p.god->MenuSettings = settings;
}

// Privacy: what the game and its ad partner use, the policy page; the ads when wanted.
void BuildPrivacy(Engine& e, const GameSprites& s, SceneParts& p, bool withAds) {
    Object* privacy = p.privacy =
        ui::Window(e, s, p.canvas, "MenuPrivacy", {940, 1200}, "Privacy/Title");
    ui::Label(e, privacy, "Text", "Privacy/Text", {0, 250}, {820, 380}, 46);
    if (Object* title = privacy->FindChild("Title"))
        title->GetComponent<Text>()->fontSize = 62; // "Конфиденциальность" on one line
    p.god->MenuPrivacy = privacy;
    if (withAds) BuildAds(e, s, p.canvas, *p.god, privacy, p.game->FindChild("Board Panel"));
}

// The pause window and the two result windows.
void BuildPauseAndResults(Engine& e, const GameSprites& s, SceneParts& p) {
    // Pause.
    Object* pause = p.pause = ui::Window(e, s, p.canvas, "MenuPause", {800, 800}, "Pause/Title");
    p.god->MenuPause = pause;
    p.board->PauseUI = pause;

    // Results.
    Object* win = p.win = ui::Window(e, s, p.canvas, "MenuWin", {940, 1200}, "Win/Title");
    Object* over = p.over =
        ui::Window(e, s, p.canvas, "MenuGameOver", {940, 1100}, "GameOver/Title");
    BuildResultWindow(e, s, win, true);
    BuildResultWindow(e, s, over, false);
    BuildShareButtons(e, s, *p.app, win);
    BuildLinkNotice(e, s, *p.app);
    p.god->MenuWin = win;
    p.god->MenuGameOver = over;
}

// The buttons, after the windows exist, so that they can name them.
void BuildMenuButtons(Engine& e, const GameSprites& s, SceneParts& p) {
    GodScript* god = p.god;
    GlimmetScript* board = p.board;
    Object *main = p.main, *pages = p.pages, *settings = p.settings, *privacy = p.privacy,
           *pause = p.pause;
    Ref<GodScript> g(god);
    auto show = [g](Object* window) {
        Ref<Object> w(window);
        return [g, w] {
            if (g && w) g->ShowWindow(w.Get());
        };
    };
    ui::TextButton(e, s, main, "Play", "Menu/Play", {0, 100}, {560, 170}, show(pages),
                   {0.30f, 0.78f, 0.36f, 1});
    ui::TextButton(e, s, main, "Settings", "Menu/Settings", {0, -110}, {560, 140}, show(settings));
    ui::TextButton(e, s, main, "MoreGames", "Menu/MoreGames", {0, -280}, {560, 140},
                   ui::Call(god, [](GodScript& x) { x.MoreGames(); }));
    // The icons carry their names beneath them: the consent notice sends the player to
    // "Privacy" by the name the shield shows.
    ui::IconButton(e, s, main, "Rate", "icon_rate", {-180, -440}, 130,
                   ui::Call(god, [](GodScript& x) { x.Rate(); }));
    ui::Label(e, main, "RateLabel", "Menu/RateUs", {-180, -540}, {360, 56}, 28);
    ui::IconButton(e, s, main, "Privacy", "icon_privacy", {180, -440}, 130, show(privacy));
    ui::Label(e, main, "PrivacyLabel", "Menu/Privacy", {180, -540}, {360, 56}, 28);
    BuildCrossPromo(e, s, main);
    Button* policy =
        ui::TextButton(e, s, privacy, "Policy", "Privacy/Policy", {0, -200}, {820, 130},
                       ui::Call(god, [](GodScript& x) { x.PrivacyPolicy(); }));
    policy->Owner().FindChild("Label")->GetComponent<Text>()->fontSize = 44; // a long text
    ui::TextButton(e, s, privacy, "Close", "Common/Close", {0, -420}, {400, 130}, show(main));
    ui::TextButton(e, s, settings, "Close", "Common/Close", {0, -660}, {400, 130}, show(main));
    ui::IconButton(e, s, pages, "Previous", "icon_prev", {-330, -660}, 140,
                   ui::Call(god, [](GodScript& x) { x.UiPreviousPageButton(); }));
    ui::IconButton(e, s, pages, "Next", "icon_next", {330, -660}, 140,
                   ui::Call(god, [](GodScript& x) { x.UiNextPageButton(); }));
    ui::IconButton(e, s, pages, "Home", "icon_home", {0, -660}, 140, show(main));
    ui::TextButton(e, s, pause, "Resume", "Pause/Resume", {0, 120}, {520, 140},
                   ui::Call(board, [](GlimmetScript& b) { b.Pause(false); }),
                   {0.30f, 0.78f, 0.36f, 1});
    ui::TextButton(e, s, pause, "Restart", "Pause/Restart", {0, -50}, {520, 140},
                   ui::Call(board, [](GlimmetScript& b) {
                       if (b.PauseUI) b.PauseUI->SetActive(false);
                       b.Restart();
                   }));
    ui::TextButton(e, s, pause, "Exit", "Pause/Exit", {0, -220}, {520, 140},
                   ui::Call(board, [](GlimmetScript& b) {
                       if (b.PauseUI) b.PauseUI->SetActive(false);
                       b.ExitGame();
                   }));
}

} // namespace

void BuildLoadingScreenFirst(Engine& e, TextureStore& textures) {
    BuildLoadingScreen(e, GameSprites::BuildLoading(textures, 192.0f, e.Service<StartUpWork>()));
}

void BuildStartScene(Engine& e, TextureStore* textures, bool withAds) {
    Engine::Construction scope(e); // every field is set before the first hooks run
    // The scene's objects keep copies of the sprites they show; the table itself can go.
    const GameSprites sprites = GameSprites::Build(textures, 192.0f, e.Service<StartUpWork>());
    const GameSprites& s = sprites;

    SceneParts p;
    p.app = BuildApplication(e, s);
    BuildAudio(e);
    BuildPlayScreen(e, s, p);
    BuildMenuController(e, s, p);
    BuildMainMenu(e, s, p);
    BuildLevelPages(e, s, p);
    BuildSettings(e, s, p);
    BuildPrivacy(e, s, p, withAds);
    BuildPauseAndResults(e, s, p);
    BuildMenuButtons(e, s, p);

    for (Object* w : {p.settings, p.pages, p.pause, p.win, p.over})
        w->SetActive(false);
    p.game->SetActive(false);
    p.panel->SetActive(false);
}

/*
 * Wires real menu components together in code and lets a test drive them frame by frame. The
 * MenuScene constructor sets up the folder, preferences, engine and mixer, builds the objects,
 * then runs one frame, so a test starts with a running menu. From there a test calls the
 * components directly or presses buttons, advances time with Step, and reads the results from the
 * window texts, the active flags and the mixer's history. Scenes share the current preference
 * store, so only one should be alive at a time.
 */
#pragma once
// A headless menu scene: the players on a silent mixer, the windows, a page and a level button
// template, the board on its Game object, a temp data folder and preference store.
#include "engine/audio/AudioClip.h"
#include "engine/audio/NullMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/audio/MusicBase.h"
#include "game/audio/SoundBase.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/GodScript.h"
#include "game/levels/MapInf.h"
#include "game/levels/MenuWin.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace menutest {

// The name is what matters here: Played and Effects recognise clips by it.
inline engine::ClipPtr Clip(const std::string& name) {
    return engine::AudioClip::FromPcm(name, engine::AudioClip::Samples(800, 1000), 8000);
}

// Only the name is set, which is enough to tell the locked, open and win pictures of a level
// button apart.
inline engine::Sprite NamedSprite(const std::string& name) {
    engine::Sprite s;
    s.name = name;
    return s;
}

/// A fresh folder for the level file and the preference file, removed afterwards.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        // Tells apart the scenes made within one process, as the process id does between
        // processes: in process 4242 the first two folders end in 4242-0 and 4242-1.
        static std::atomic<int> serial{0};
        path = std::filesystem::temp_directory_path() /
               ("glimmet-menus-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        // With an error code, a failed removal is ignored. The throwing overload would end the
        // program if it failed here, because destructors are noexcept by default.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Plain pointers to the parts of one result window, filled by MakeResultWindow, so a test can read
// what the window shows. The next pointer stays null for a window built without that button.
struct WindowTexts {
    engine::Text* level = nullptr;
    engine::Text* best = nullptr;
    engine::Text* current = nullptr;
    engine::Text* target = nullptr;
    engine::Object* stars[3] = {};
    engine::Object* next = nullptr;
};

// The order of the data members matters. They are destroyed in reverse, so the engine goes first,
// while the mixer and preferences it was given still exist, and the folder goes after the
// preference store that uses it.
class MenuScene {
public:
    // A zero count means that its preference key is not written at all, as on a first run.
    struct Options {
        int maxWinLevel = 0;
        int startCount = 0;
        bool debugBuild = true;
    };

    explicit MenuScene(Options options)
        : prefs(folder.path), engine(engine::EngineConfig{.debugBuild = options.debugBuild}) {
        // The data path, the current preferences and the mixer are all in place before Build and
        // the first frame, so components that start up there find them.
        engine.SetDataPath(folder.path);
        engine::Prefs::SetCurrent(&prefs);
        if (options.maxWinLevel) prefs.SetInt("MaxWinLevel", options.maxWinLevel);
        if (options.startCount) prefs.SetInt("gui493", options.startCount);
        engine.SetService<engine::Mixer>(&mixer);
        Build();
        engine.StepFrame(1.0 / 60); // first frames: players, then the controller
    }
    // Runs before the members are destroyed, so the shared pointer is cleared while prefs still
    // exists and is never left dangling.
    ~MenuScene() { engine::Prefs::SetCurrent(nullptr); }
    // Copying is ruled out because the address of prefs is registered globally and that of mixer
    // with the engine; a copy would have neither registered.
    MenuScene(const MenuScene&) = delete;
    MenuScene& operator=(const MenuScene&) = delete;

    // Frames have a fixed length instead of following the clock, so results repeat: Step(120) is
    // two seconds of game time. A smaller dt gives finer timing.
    void Step(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i)
            engine.StepFrame(dt);
    }

    /// How many times a clip of this name was started.
    int Played(const std::string& name) const {
        int n = 0;
        for (const auto& r : mixer.History())
            if (r.ClipName() == name) ++n;
        return n;
    }
    /// The names of the clips started, oldest first, leaving out the clicks and music.
    std::vector<std::string> Effects() const {
        std::vector<std::string> out;
        for (const auto& r : mixer.History())
            if (r.oneShot && r.ClipName() != "click") out.push_back(r.ClipName());
        return out;
    }
    // An empty reference counts as inactive. Only the object's own switch is read, so an object
    // can count as active under a parent that is off.
    bool Active(const engine::Ref<engine::Object>& o) const { return o && o->ActiveSelf(); }
    /// Number of the one page switched on (0 if none or several).
    int ShownPage() const {
        int shown = 0;
        for (int p = 0; p < god->PageCount(); ++p)
            if (god->Pages()[p]->ActiveSelf()) {
                // A second active page makes the answer 0 at once. With only the third page on the
                // result is 3; with the second and third on, shown is already 2 when the third is
                // met.
                if (shown) return 0;
                shown = p + 1;
            }
        return shown;
    }

    engine::LogCapture log; // the board without item templates logs every item it cannot make
    TempFolder folder;
    engine::PreferenceStore prefs;
    engine::NullMixer mixer; // outlives the engine, whose sources stop on destruction
    engine::Engine engine;
    // These and the pointers below are null until Build fills them. They refer to components made
    // in the engine, so they must not be used once it is gone.
    GodScript* god = nullptr;
    GlimmetScript* board = nullptr;
    MusicBase* music = nullptr;
    SoundBase* sound = nullptr;
    MenuWin* winWindow = nullptr;
    MenuWin* gameOverWindow = nullptr;
    WindowTexts win, gameOver;

private:
    // Adds the component and its child objects to an existing window, storing each one both in the
    // component and in texts, so the test sees the very objects the window changes. Without
    // withNext, neither NextButton nor texts.next is set.
    MenuWin* MakeResultWindow(engine::Object* window, WindowTexts& texts, bool withNext) {
        auto* w = window->AddComponent<MenuWin>();
        auto text = [&](const char* name) {
            return engine.CreateObject(name, window)->AddComponent<engine::Text>();
        };
        w->LevelNumberField = texts.level = text("Level");
        w->BestScoreField = texts.best = text("Best");
        w->CurrentScoreField = texts.current = text("Score");
        w->TargetScoreField = texts.target = text("Target");
        for (int s = 0; s < 3; ++s)
            texts.stars[s] = engine.CreateObject("Star", window);
        w->star1Go = texts.stars[0];
        w->star2Go = texts.stars[1];
        w->star3Go = texts.stars[2];
        if (withNext) {
            texts.next = engine.CreateObject("Next", window);
            auto* button = texts.next->AddComponent<engine::Button>();
            // Pressing the button in a test therefore takes the same path as a player's press. The
            // pointer is captured by value, as the local w ends with this function.
            button->AddListener([w] { w->UiButtonNext(); });
            w->NextButton = texts.next;
        }
        return w;
    }

    void Build() {
        // Stays in scope to the end of Build, so the objects below are created and wired while it
        // exists.
        engine::Engine::Construction construction(engine);
        music = engine.CreateObject("Music")->AddComponent<MusicBase>();
        // With a single clip in the list, the name of the music played is known whichever way an
        // entry is picked.
        music->MusicMap = {Clip("menu")};
        music->MusicMatch3 = {Clip("play")};
        sound = engine.CreateObject("Sound")->AddComponent<SoundBase>();
        sound->click = Clip("click");
        // The number in each name is the star's index, so the history shows which stars sounded
        // and in what order.
        sound->star = {Clip("star0"), Clip("star1"), Clip("star2")};
        sound->complete = {Clip("complete")};
        sound->gameOver = {Clip("gameOver")};

        engine::Object* menus = engine.CreateObject("GodScript");
        god = menus->AddComponent<GodScript>();
        auto window = [&](const char* name) { return engine.CreateObject(name); };
        god->MenuMain = window("MenuMain");
        god->MenuSelectLevel = window("MenuSelectLevel");
        god->MenuSettings = window("MenuSettings");
        god->MenuGameOver = window("MenuGameOver");
        god->MenuWin = window("MenuWin");
        god->MenuBackGround = window("MenuBackGround");
        god->PanelTop = window("PanelTop");
        // Unlike the windows, which are created without a parent, the list hangs under the level
        // selection and is hidden along with it.
        god->LevelList = engine.CreateObject("LevelList", god->MenuSelectLevel.Get());
        engine::Object* game = window("Game");
        god->Game = game;
        // The board sits on the Game object itself, so switching Game on or off does the same to
        // the board.
        board = game->AddComponent<GlimmetScript>();
        god->GlimmetGame = board;
        // Both window objects must already exist here, since the result parts are added to them.
        // Only the win window gets a next button.
        winWindow = MakeResultWindow(god->MenuWin.Get(), win, true);
        gameOverWindow = MakeResultWindow(god->MenuGameOver.Get(), gameOver, false);

        // At 20 to a page, 500 levels fill 25 pages.
        god->LevelsInOnePage = 20;
        god->PagePrefab = {"Page", [](engine::Engine& e) { return e.CreateObject("Page"); }};
        // A template is a name with a function that builds a new object on each call, so level
        // buttons share no parts. The engine comes in as an argument, and nothing of the scene is
        // captured.
        god->LevelPrefab = {"Level", [](engine::Engine& e) {
                                engine::Object* root = e.CreateObject("Level");
                                auto* info = root->AddComponent<MapInf>();
                                info->LevelField = root->AddComponent<engine::UiImage>();
                                info->NumberField =
                                    e.CreateObject("Number", root)->AddComponent<engine::Text>();
                                for (auto& star : info->Stars)
                                    star = e.CreateObject("Star", root);
                                info->SpriteLevelLocked = NamedSprite("locked");
                                info->SpriteLevelOpen = NamedSprite("open");
                                info->SpriteLevelWin = NamedSprite("win");
                                auto* button = root->AddComponent<engine::Button>();
                                // The captured info sits on the same object as the button.
                                button->AddListener([info] { info->PlayLevel(); });
                                return root;
                            }};
    }
};

} // namespace menutest

/*
 * Checks the application object: its start-up sequence, its state flags, the launch counter and
 * the lookup of its single instance. The fixture opens a run on a directory of its own, `BuildApp`
 * adds the object with its loading screen, and the tests step frames or send focus, pause and quit
 * events. Static queries such as `MyApp::IsActive` go through the instance and create one if none
 * exists, so the order of queries and construction matters. Calling `Launch` again stands for a
 * restart on the same stored data.
 */
#include "game/app/MyApp.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/WindowedRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "game/app/MainGame.h"
#include "game/scene/GameServices.h"

#include <SDL.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using engine::Engine;
using engine::LogCapture;
using engine::Object;
using Torvane::GameLayer::MainGame;
using Torvane::Main::App::MyApp;

// Logged when a game entry starts, so counting this line tells how many times that happened.
constexpr const char* kStartLine = "{Torvane.GameLayer.MainGame}. Start game here.";

class MyAppTest : public ::testing::Test {
protected:
    MyAppTest()
        : dataDir(std::filesystem::temp_directory_path() /
                  ("glimmet-myapp-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dataDir);
        Launch();
    }
    ~MyAppTest() override {
        // The run must end before its directory is removed.
        runner.reset();
        std::filesystem::remove_all(dataDir);
    }
    /// A new run of the program on the same data directory (nothing built yet).
    void Launch() {
        // Frees the old run first, so that two runs never have the directory open together.
        runner.reset();
        engine::HeadlessConfig config;
        config.withRenderer = false;
        // The application object turns the log off in a player build unless this is set, and the
        // tests that count log lines need it on.
        config.logAlways = true;
        config.installers = {InstallGameServices(dataDir)};
        runner = std::make_unique<engine::HeadlessRunner>(config);
    }
    Engine& E() { return runner->GetEngine(); }

    /// The application object with a loading canvas and camera and, if asked, the game entry
    /// template.
    MyApp* BuildApp(bool withTemplate = true, const std::string& name = "MyApp") {
        // The application object wakes up only when this scope ends, after its canvas, camera and
        // template are set. Without the scope it would start before these fields were filled in.
        Engine::Construction scope(E());
        Object* canvasObject = E().CreateObject(name + "Canvas");
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        // The canvas and the camera start hidden, so finding them shown later proves that the
        // application object turned them on.
        canvasObject->SetActive(false);
        Object* cameraObject = E().CreateObject(name + "Camera");
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        cameraObject->SetActive(false);
        auto* app = E().CreateObject(name)->AddComponent<MyApp>();
        app->_canvasLoading = canvas;
        app->_cameraLoading = camera;
        if (withTemplate)
            app->_mainGamePrefab = {"MainGame", [](Engine& e) {
                                        Object* o = e.CreateObject("MainGame");
                                        o->AddComponent<MainGame>();
                                        return o;
                                    }};
        return app;
    }
    // The object must exist, since the result of the lookup is used unchecked. Inactive objects
    // are found too, which the checks for a hidden loading screen rely on.
    bool Shown(const std::string& name) { return E().FindObject(name)->ActiveSelf(); }

    std::filesystem::path dataDir;
    std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(MyAppTest, FindsOrMakesTheGameEntryAndDropsTheLoadingScreenOnTime) {
    LogCapture log;
    MyApp* app = BuildApp();
    EXPECT_EQ(app->ToString(), "MyApp (engine.Object)\nIsStarted=False\nIsEnabled=True\n"
                               "IsPaused=False\nIsOnFocus=True\nIsDestroying=False\n"
                               "IsApplicationQuitting=False");
    EXPECT_FALSE(MyApp::IsActive()); // no first frame yet
    EXPECT_TRUE(Shown("MyAppCanvas"));
    EXPECT_TRUE(Shown("MyAppCamera"));
    const engine::AppSettings& settings = E().Settings();
    EXPECT_EQ(settings.targetFrameRate, 60);
    EXPECT_EQ(settings.vSyncCount, 0);
    EXPECT_TRUE(settings.screenNeverSleeps);
    EXPECT_FALSE(settings.runInBackground);

    // Frame F: the entry is made under the application object; F+2: started; F+5: screen off.
    for (int frame = 0; frame <= 6; ++frame) {
        runner->Step();
        SCOPED_TRACE("frame F+" + std::to_string(frame));
        EXPECT_TRUE(MyApp::IsActive());
        auto* entry = E().FindFirst<MainGame>();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Owner().Parent(), &app->Owner());
        // The count stays at 1 in the later frames, so the entry is started once and not in every
        // frame.
        EXPECT_EQ(log.Count(kStartLine), frame >= 2 ? 1 : 0);
        EXPECT_EQ(Shown("MyAppCanvas"), frame < 5);
        EXPECT_EQ(Shown("MyAppCamera"), frame < 5);
    }
    EXPECT_EQ(E().FindAll<MainGame>().size(), 1u);
}

TEST_F(MyAppTest, StartsAnEntryAlreadyInTheSceneAndCopesWithoutAny) {
    {
        LogCapture log;
        // Placed before the application object exists, so the search in its first frame finds this
        // entry and makes none from the template.
        Object* placed = E().CreateObject("Entry");
        placed->AddComponent<MainGame>();
        BuildApp();
        runner->Run(6);
        EXPECT_EQ(log.Count(kStartLine), 1);
        EXPECT_EQ(E().FindAll<MainGame>().size(), 1u); // the template was not used
    }
    Launch();
    LogCapture log;
    BuildApp(false);
    // Six steps are the frames F to F+5, and F+5 is the one in which the loading screen goes.
    runner->Run(6);
    EXPECT_EQ(log.Count(kStartLine), 0);
    EXPECT_FALSE(Shown("MyAppCanvas")); // the loading screen goes all the same
}

// `IsActive` ignores focus and pause and turns false on quitting or destruction. `IsActiveForce`
// also needs the focus and no pause.
TEST_F(MyAppTest, FlagsFollowFocusPauseQuitAndDestruction) {
    MyApp* app = BuildApp();
    runner->Step();
    ASSERT_TRUE(MyApp::IsActiveForce());

    E().SendFocus(false);
    EXPECT_FALSE(app->IsOnFocus());
    EXPECT_FALSE(MyApp::IsActiveForce());
    EXPECT_TRUE(MyApp::IsActive());
    E().SendFocus(true);
    EXPECT_TRUE(MyApp::IsActiveForce());
    E().SendPause(true);
    EXPECT_TRUE(app->IsPaused());
    EXPECT_FALSE(MyApp::IsActiveForce());
    EXPECT_TRUE(MyApp::IsActive());
    E().SendPause(false);
    EXPECT_TRUE(MyApp::IsActiveForce());

    engine::Application::Quit();
    runner->Run(1); // the runner sends the quit call
    EXPECT_TRUE(app->IsApplicationQuitting());
    EXPECT_FALSE(MyApp::IsActive());
    EXPECT_FALSE(MyApp::IsActiveForce());

    LogCapture log;
    E().Destroy(&app->Owner());
    E().StepFrame(1.0 / 60);
    EXPECT_FALSE(MyApp::IsActive());
    EXPECT_FALSE(MyApp::IsActiveForce());
    // Each of the two queries above logs the line at least once. After the destruction they return
    // false instead of making a new instance.
    EXPECT_GE(log.Count("{Singleton} Instance 'Torvane.Main.App.MyApp' already destroyed"), 2);
}

TEST_F(MyAppTest, TheWindowRunnersMinimiseAndFocusEventsReachTheFlags) {
    // The fixture's run goes first, so that the static queries answer for the window runner's
    // engine.
    runner.reset();
    engine::WindowConfig config; // no window is opened: only its event mapping is used
    engine::WindowedRunner window(config);
    auto* app = window.GetEngine().CreateObject("MyApp")->AddComponent<MyApp>();
    window.GetEngine().StepFrame(1.0 / 60);
    ASSERT_TRUE(MyApp::IsActiveForce());
    // Feeds a window event straight to the runner; all fields other than the type and the event
    // are zero.
    auto windowEvent = [&](Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        window.HandleEvent(e);
    };
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(app->IsOnFocus());
    // The focus is given back before minimising, so `IsActiveForce` turning false below comes from
    // the pause alone.
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(app->IsPaused());
    EXPECT_FALSE(MyApp::IsActiveForce());
    EXPECT_TRUE(MyApp::IsActive());
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(MyApp::IsActiveForce());
}

TEST_F(MyAppTest, CountsEachLaunchOnceAndKeepsTheRatedMarker) {
    // The first launch on an empty directory: the counter goes from nothing to 1.
    BuildApp();
    EXPECT_EQ(MyApp::AppLaunchCnt(), 1);
    EXPECT_TRUE(MyApp::IsFirstLaunch());
    EXPECT_FALSE(MyApp::IsRated());

    Launch();
    // Read before the application object exists: counted now, not again at its creation.
    EXPECT_EQ(MyApp::AppLaunchCnt(), 2);
    BuildApp();
    runner->Run(3);
    EXPECT_EQ(MyApp::AppLaunchCnt(), 2);
    EXPECT_FALSE(MyApp::IsFirstLaunch());
    // Zero is stored on purpose: the marker counts by being present, not by its value.
    engine::Prefs::SetInt("Rated554", 0);
    // Saved before the next `Launch` replaces the run, because the last check reads the marker in
    // that later run.
    engine::Prefs::Save();

    Launch();
    BuildApp();
    if (auto* writer = engine::FileWriter::Current())
        writer->Flush(); // saves run off the main thread
    if (engine::FileWriter* saves = engine::FileWriter::Current()) saves->Flush();
    // Read through a separate store, so this tests what reached the disk: three launches, counted
    // once each.
    EXPECT_EQ(engine::PreferenceStore(dataDir).GetInt("cntAL54389"), 3);
    EXPECT_TRUE(MyApp::IsRated()); // present, whatever its value
}

TEST_F(MyAppTest, WithoutOneInTheSceneTheFirstQueryMakesOne) {
    LogCapture log;
    // The query itself creates the object, yet returns false because the new object has had no
    // frame.
    EXPECT_FALSE(MyApp::IsActive()); // made now, active only from its own first frame
    EXPECT_EQ(log.Count("{Singleton} An instance of Torvane.Main.App.MyApp is needed"), 1);
    EXPECT_NE(E().FindObject("(singleton) Torvane.Main.App.MyApp"), nullptr);
    runner->Step();
    EXPECT_TRUE(MyApp::IsActive());
    EXPECT_EQ(MyApp::AppLaunchCnt(), 1);
}

// The first object stays the instance. The second runs its own `AwakeSetup`, but it is not
// started, receives no focus, counts no launch and makes no game entry.
TEST_F(MyAppTest, ASecondOneOnlyShowsItsLoadingScreenAndItsDestructionClosesTheLookup) {
    LogCapture log;
    MyApp* first = BuildApp(true, "First");
    runner->Step();
    MyApp* second = BuildApp(true, "Second");
    EXPECT_TRUE(Shown("SecondCanvas")); // its AwakeSetup ran
    // Long enough for a started object to have hidden its loading screen, which takes six frames.
    runner->Run(6);
    EXPECT_FALSE(second->IsOnFocus());
    EXPECT_FALSE(second->IsStarted());
    EXPECT_TRUE(Shown("SecondCanvas")); // no routine of its own hides it
    EXPECT_EQ(MyApp::AppLaunchCnt(), 1);
    EXPECT_EQ(E().FindAll<MainGame>().size(), 1u);
    EXPECT_TRUE(MyApp::IsActive());

    E().Destroy(&second->Owner());
    runner->Step();
    // Destroying any `MyApp`, even one that was not the instance, closes the static lookup, so the
    // query fails although the first object is alive.
    EXPECT_FALSE(MyApp::IsActive());
    EXPECT_TRUE(first->IsStarted()); // the instance still runs
}

TEST(MyAppLog, APlayerBuildLogsOnlyWhenAskedAndTheEngineRestoresTheSwitch) {
    struct Case {
        bool debugBuild, logAlways, logOn;
    };
    // The log stays on if either switch is set: off for false/false, on for the two others.
    for (const Case c :
         {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}}) {
        // Gives every case the same starting value, which is also the one the engine must bring
        // back.
        engine::Log::SetEnabled(true);
        {
            engine::EngineConfig config;
            config.debugBuild = c.debugBuild;
            config.logAlways = c.logAlways;
            Engine e(config);
            // Creating the component is enough to set the switch; no frame is stepped.
            e.CreateObject("MyApp")->AddComponent<MyApp>();
            EXPECT_EQ(engine::Log::Enabled(), c.logOn) << c.debugBuild << c.logAlways;
        }
        // The engine was destroyed at the end of the inner block, and that restored the switch,
        // even in the case that had turned it off.
        EXPECT_TRUE(engine::Log::Enabled());
    }
}

} // namespace

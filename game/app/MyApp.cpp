/*
 * Runs the start-up sequence and answers questions about the app's state. Creation counts the
 * launch, shows the loading objects and applies the settings; the first frame then starts a
 * routine that finds or makes the MainGame, starts it and hides the loading objects. The static
 * queries go through Instance(), so they read the flags of the one object the singleton lookup
 * returns.
 */
#include "game/app/MyApp.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "game/app/MainGame.h"
#include "game/app/MySource.h"

#include <limits>

namespace Torvane::Main::App {

using TorvaneSave::MySource;

namespace {
const char* Bool(bool b) {
    return b ? "True" : "False";
}
} // namespace

// Asking can itself create the object, because Instance() makes one when the scenes hold none.
// After one has been destroyed the lookup gives null and the answer is false.
bool MyApp::IsActive() {
    const MyApp* app = Instance();
    return app && app->_isStarted && app->_isEnabled && !app->_isDestroying &&
           !app->_isApplicationQuitting;
}

bool MyApp::IsActiveForce() {
    if (!IsActive()) return false;
    const MyApp* app = Instance();
    return app && app->_isOnFocus && !app->_isPaused;
}

int MyApp::AppLaunchCnt() {
    CountLaunch();
    return *_appLaunchCnt;
}

bool MyApp::IsRated() {
    return engine::Prefs::HasKey(MySource::RatedKey);
}

std::string MyApp::ToString() const {
    return Owner().ToString() + "\nIsStarted=" + Bool(_isStarted) +
           "\nIsEnabled=" + Bool(_isEnabled) + "\nIsPaused=" + Bool(_isPaused) +
           "\nIsOnFocus=" + Bool(_isOnFocus) + "\nIsDestroying=" + Bool(_isDestroying) +
           "\nIsApplicationQuitting=" + Bool(_isApplicationQuitting);
}

// A duplicate fails this test, so it neither resets its flags nor starts the game.
bool MyApp::CheckInstance() {
    return Instance() == this;
}

void MyApp::OnCreate() {
    if (CheckInstance()) {
        _isDestroying = false;
        _isApplicationQuitting = false;
        _isStarted = false;
        _isEnabled = false;
        _isPaused = false;
        _isOnFocus = true;
    }
    // Runs for a duplicate too: the launch is still counted once, and the settings are simply
    // applied again.
    AwakeSetup();
}

void MyApp::OnEnable() {
    if (CheckInstance()) _isEnabled = true;
}

void MyApp::OnFirstFrame() {
    if (!CheckInstance()) return;
    _isStarted = true;
    StartRoutine(InitAfterStart());
}

void MyApp::OnDestroy() {
    Singleton::OnDestroy();
    _isDestroying = true;
}

void MyApp::CountLaunch() {
    // Several callers reach this in any order, and only the first in a run counts. With 4 stored,
    // that call saves 5 and later ones leave it at 5; with nothing stored the result is 1, which
    // IsFirstLaunch looks for.
    if (*_isLaunchCounted) return;
    _isLaunchCounted = true;
    int count = engine::Prefs::GetInt(MySource::AppLaunchCounterKey, 0);
    // A count at the largest int stays there rather than overflow.
    if (count < std::numeric_limits<int>::max()) ++count;
    _appLaunchCnt = count;
    engine::Prefs::SetInt(MySource::AppLaunchCounterKey, count);
    engine::Prefs::Save();
}

void MyApp::AwakeSetup() {
    CountLaunch();
    if (engine::Canvas* canvas = _canvasLoading.Get()) canvas->Owner().SetActive(true);
    if (engine::Camera* camera = _cameraLoading.Get()) camera->Owner().SetActive(true);
    engine::AppSettings& settings = engine::Application::Settings();
    settings.runInBackground = false;
    settings.screenNeverSleeps = true;
    settings.vSyncCount = 0;
    settings.targetFrameRate = 60;
    // A player build is silent unless started with --log.
    engine::Log::SetEnabled(engine::Application::LogWanted());
}

engine::Routine MyApp::InitAfterStart() {
    using Torvane::GameLayer::MainGame;
    engine::Ref<MainGame> mainGame = Host().FindFirst<MainGame>();
    // The prefab is only a fallback for scenes without a MainGame.
    if (!mainGame && _mainGamePrefab) {
        if (engine::Object* made = Host().Instantiate(_mainGamePrefab, &Owner()))
            mainGame = made->GetComponentInChildren<MainGame>(true);
    }
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    CountLaunch();
    // Resolved after the two waits, not before them; an empty reference skips the start, yet the
    // loading objects are still hidden three frames later.
    if (MainGame* game = mainGame.Get()) game->StartGame();
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (engine::Canvas* canvas = _canvasLoading.Get()) canvas->Owner().SetActive(false);
    if (engine::Camera* camera = _cameraLoading.Get()) camera->Owner().SetActive(false);
}

} // namespace Torvane::Main::App

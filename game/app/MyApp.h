#pragma once
// The application object: applies the app-wide engine settings, counts launches, shows the
// loading screen until five frames after its first frame, starts the game entry, and tracks
// the app's life in six flags behind IsActive / IsActiveForce. It also carries the outbound
// links and sharing (MyAppLinks.cpp).
#include "engine/core/Handle.h"
#include "engine/core/RunStatic.h"
#include "engine/core/Template.h"
#include "game/app/Singleton.h"

#include <string>
#include <string_view>

namespace engine {
class Camera;
class Canvas;
} // namespace engine

namespace Torvane::Main::App {

class MyApp : public Utils::Singleton<MyApp> {
public:
    static constexpr std::string_view FullName = "Torvane.Main.App.MyApp";

    // Set in the scene; each may be empty.
    engine::Template _mainGamePrefab; // must carry a MainGame
    engine::Ref<engine::Canvas> _canvasLoading;
    engine::Ref<engine::Camera> _cameraLoading;
    /// Desktop only: the short "copied" notice that sharing shows (may be empty).
    engine::Ref<engine::Object> _shareNotice;
    static constexpr float kShareNoticeSeconds = 2.5f;
    /// The short notice that a link could not be opened (may be empty).
    engine::Ref<engine::Object> _linkNotice;

    /// Opens a web address; when the system cannot, the live application object shows the link
    /// notice for kShareNoticeSeconds (the failure is logged by the opener).
    static void OpenLink(const std::string& url);

    bool IsStarted() const { return _isStarted; }
    bool IsEnabled() const { return _isEnabled; }
    bool IsPaused() const { return _isPaused; }
    bool IsOnFocus() const { return _isOnFocus; }
    bool IsDestroying() const { return _isDestroying; }
    bool IsApplicationQuitting() const { return _isApplicationQuitting; }

    /// The instance has had its first frame and is neither quitting nor destroyed.
    static bool IsActive();
    /// IsActive, and the app has the focus and is not paused.
    static bool IsActiveForce();
    /// Launches so far, this one included (counted at the first call if not yet).
    static int AppLaunchCnt();
    static bool IsFirstLaunch() { return AppLaunchCnt() == 1; }
    /// The player has pressed a rate button once (the marker's value is not read).
    static bool IsRated();

    /// "...\nIsStarted=True\n..." with the six flags.
    std::string ToString() const;

    // Outbound links and sharing, for buttons.
    void ShowMoreGames();
    /// Opens the store page and leaves the rated marker, whether or not the page opened.
    void ShowRate();
    void ShowPolicy();
    /// Shares the app's text: through the Android share sheet where there is a bridge, else
    /// (the desktop) by putting it on the clipboard and showing the notice. A failed bridge
    /// step is thrown on to the caller, after every handle obtained has been released.
    void ShowAndroidShare();

    /// The share's subject and body in the current language; the body's last line is the
    /// store page's address.
    static std::string ShareSubject();
    static std::string ShareBody();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnFocus(bool hasFocus) override { _isOnFocus = hasFocus; }
    void OnPause(bool paused) override { _isPaused = paused; }
    void OnQuit() override { _isApplicationQuitting = true; }
    void OnDisable() override { _isEnabled = false; }
    void OnDestroy() override;

private:
    bool CheckInstance();
    static void CountLaunch();
    void AwakeSetup();
    engine::Routine InitAfterStart();
    void ShareAndroidMy(std::string body, std::string subject);
    engine::Routine HideShareNotice();
    engine::RoutineId _noticeRoutine;
    void ShowLinkNotice();
    engine::Routine HideLinkNotice();
    engine::RoutineId _linkNoticeRoutine;

    bool _isStarted = false;
    bool _isEnabled = false;
    bool _isPaused = false;
    bool _isOnFocus = false;
    bool _isDestroying = false;
    bool _isApplicationQuitting = false;

    inline static engine::RunStatic<bool> _isLaunchCounted{false};
    inline static engine::RunStatic<int> _appLaunchCnt{0};
};

} // namespace Torvane::Main::App

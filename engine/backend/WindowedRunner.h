#pragma once
// Runs the engine in an SDL2 window: events to input and application calls, the frame paced
// to the target frame rate, drawing through the window's renderer.
#include "engine/backend/FramePacer.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowConfig {
    int width = 540;
    int height = 960;
    /// Its app gives the window's title and the prefix of what Open says on stderr.
    EngineConfig engine;
    /// Run once the window is open (a sound device is not opened for a program that has no
    /// display to show on).
    std::vector<Installer> installers;
    /// Called before each frame is stepped (input queued here is seen in that frame): a
    /// scripted player drives the game through it.
    std::function<void(Engine&)> beforeFrame;
    /// Called after each frame has been drawn and presented, before the wait for the next.
    std::function<void(Engine&)> afterFrame;
    /// Above 0: every frame steps this many seconds and none waits for the clock, so that two
    /// runs of the same input draw the same frames (window tests).
    double fixedStep = 0;
    /// Once the picture has stood still for half a second, sleep until an event comes (or the
    /// longest frame step passes) instead of waking for every frame. Off for a scripted player
    /// that counts frames.
    bool waitWhenStill = true;
};

/// How long each step of opening the window took, in milliseconds (zero until opened).
struct OpenTimes {
    double video = 0;    ///< SDL's video subsystem (the display connection)
    double window = 0;   ///< the window itself
    double renderer = 0; ///< the renderer: the GL driver loading and creating its context
    double devices = 0;  ///< the installers: physics, the sound device, the game's services
};

class WindowedRunner {
public:
    explicit WindowedRunner(WindowConfig config = {});
    ~WindowedRunner();
    WindowedRunner(const WindowedRunner&) = delete;
    WindowedRunner& operator=(const WindowedRunner&) = delete;

    /// Whether a display is there to open a window on (DISPLAY or WAYLAND_DISPLAY set).
    static bool DisplayAvailable();

    /// Opens the window and its renderer. On failure (no display, SDL refuses) says why on
    /// stderr and returns false; the program can then exit cleanly.
    bool Open();
    const OpenTimes& LastOpenTimes() const { return _openTimes; }
    /// The engine exists from construction; build the scene after Open, since the texture
    /// store comes with the renderer.
    Engine& GetEngine() { return *_engine; }
    Renderer* GetRenderer() { return _renderer.get(); }
    /// The SDL window (nullptr until opened).
    SDL_Window* Window() const { return _window; }
    /// Runs an installer now.
    void Install(const Installer& installer);

    /// Runs frames until the window closes or the game quits; returns the exit status (0).
    int Run();
    /// Handles one SDL event (exposed for the event mapping's own checks).
    void HandleEvent(const SDL_Event& event);
    bool Minimized() const { return _minimized; }
    bool CloseRequested() const { return _closeRequested; }
    /// CPU time over wall time of the frame waits so far (the cost of pacing).
    double WaitCpuShare() const;
    const FramePacer& Pacer() const { return _pacer; }

private:
    /// Minimised or sent to the background: the game is told, and its sounds pause.
    void SetMinimized(bool minimized);
    void UpdateScreenSize();
    Vec2 ToPixels(float windowX, float windowY) const;
    void ApplySettings();
    void SendQuitOnce();

    WindowConfig _config;
    std::unique_ptr<Engine> _engine;
    std::vector<std::shared_ptr<void>> _installed;
    SDL_Window* _window = nullptr;
    std::unique_ptr<Renderer> _renderer;
    bool _sdlStarted = false;
    bool _minimized = false;
    bool _closeRequested = false;
    bool _vsync = false;
    bool _screenSaverOff = false;
    bool _quitSent = false;
    long long _finger = 0; // the finger that acts as the pointer, while _fingerDown
    bool _fingerDown = false;
    FramePacer _pacer;
    OpenTimes _openTimes;
};

} // namespace engine

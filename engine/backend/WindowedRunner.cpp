/*
 * Opens an SDL window, turns SDL events into engine input and application calls, and runs the
 * frame loop. A turn of the loop drains the events, applies the settings, steps the engine and
 * then waits as LoopTiming decides: not at all, to the pacer's deadline, or for an event. Pointer
 * positions are scaled to the engine's screen size, which follows the renderer's output. Being
 * minimised suspends the stepping unless the settings allow running in the background. A close
 * request and the game's own quit both end the loop and lead to the same single quit call.
 */
#include "engine/backend/WindowedRunner.h"

#include "engine/audio/Mixer.h"
#include "engine/backend/LoopTiming.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace engine {

// The engine reads _config, not the parameter, which has been moved from by then; this relies on
// _config being declared before _engine.
WindowedRunner::WindowedRunner(WindowConfig config)
    : _config(std::move(config)), _engine(std::make_unique<Engine>(_config.engine)) {
    // A first size for code that runs before Open, which replaces it with the renderer's pixel
    // size.
    _engine->SetScreenSize(_config.width, _config.height);
}

// The renderer goes before the window it draws to, the installed systems newest first and before
// the engine they were given, and SDL's video last. The flags limit this to what was really done,
// so a runner that was never opened leaves SDL alone.
WindowedRunner::~WindowedRunner() {
    _renderer.reset();
    while (!_installed.empty())
        _installed.pop_back();
    _engine.reset();
    if (_window) SDL_DestroyWindow(_window);
    if (_screenSaverOff) SDL_EnableScreenSaver();
    if (_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowedRunner::Install(const Installer& installer) {
    if (!installer) return;
    if (auto kept = installer(*_engine)) _installed.push_back(std::move(kept));
}

bool WindowedRunner::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
    return (x && *x) || (wayland && *wayland);
}

bool WindowedRunner::Open() {
    if (_window) return true;
    const char* name = _engine->App().name.c_str();
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "%s: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "use --headless to run without a window\n",
                     name);
        return false;
    }
    // Touches are handled as fingers, not as the mouse SDL would make of them; the Android back
    // key arrives as SDLK_AC_BACK.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    using Clock = std::chrono::steady_clock;
    auto mark = Clock::now();
    // Returns the milliseconds since the previous call and moves the mark, so successive calls
    // split the opening into adjoining stretches.
    const auto lap = [&mark] {
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
        return ms;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "%s: no display: SDL video could not start: %s\n", name,
                     SDL_GetError());
        return false;
    }
    _sdlStarted = true;
    _openTimes.video = lap();
    _window = SDL_CreateWindow(_engine->App().windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, _config.width, _config.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        std::fprintf(stderr, "%s: the window could not be opened: %s\n", name, SDL_GetError());
        return false;
    }
    _openTimes.window = lap();
    // Taken over before ApplySettings runs, which then finds no vsync change to make on the new
    // renderer.
    _vsync = _engine->Settings().vSyncCount > 0;
    _renderer = Renderer::CreateForWindow(*_engine, _window, _vsync);
    _openTimes.renderer = lap();
    if (!_renderer) {
        std::fprintf(stderr, "%s: the window has no renderer: %s\n", name, SDL_GetError());
        // A window left set here would make a second Open return true, and Run go ahead, without a
        // renderer.
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    UpdateScreenSize();
    ApplySettings();
    // The result is dropped: the call just moves the mark, so that sizing and settings are not
    // counted as device time.
    lap();
    for (const Installer& install : _config.installers)
        Install(install);
    _openTimes.devices = lap();
    return true;
}

void WindowedRunner::UpdateScreenSize() {
    if (!_renderer) return;
    const int w = _renderer->OutputWidth(), h = _renderer->OutputHeight();
    // An empty output keeps the last good size, since pointer positions are multiplied by it.
    if (w > 0 && h > 0) _engine->SetScreenSize(w, h);
}

// Window units differ from pixels on a high-DPI display: with a 540x960 window and a 1080x1920
// screen, a click at (100, 200) becomes (200, 400). Without a usable window size the position
// passes unchanged, which also avoids dividing by zero.
Vec2 WindowedRunner::ToPixels(float windowX, float windowY) const {
    int ww = 0, wh = 0;
    if (_window) SDL_GetWindowSize(_window, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {windowX, windowY};
    return {windowX * float(_engine->ScreenWidth()) / float(ww),
            windowY * float(_engine->ScreenHeight()) / float(wh)};
}

// Runs on every turn of the loop, so a setting the game changes takes effect by the next frame.
// _screenSaverOff and _vsync hold what was last applied, and SDL and the renderer are called only
// when the setting differs from them.
void WindowedRunner::ApplySettings() {
    const AppSettings& s = _engine->Settings();
    if (s.screenNeverSleeps != _screenSaverOff) {
        _screenSaverOff = s.screenNeverSleeps;
        if (_screenSaverOff)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
    const bool vsync = s.vSyncCount > 0;
    if (vsync != _vsync && _renderer) {
        _vsync = vsync;
        _renderer->SetVSync(vsync);
    }
    // With vsync the display paces the frames, as the target frame rate is then ignored.
    _pacer.SetTargetRate(_vsync ? 0 : s.targetFrameRate);
}

void WindowedRunner::SendQuitOnce() {
    if (_quitSent) return;
    _quitSent = true;
    _engine->SendQuit();
}

// Input is only queued here, for the next frame to take up, while focus, pause and size changes
// act at once. A close request just raises a flag that Run checks.
void WindowedRunner::HandleEvent(const SDL_Event& e) {
    InputState& input = _engine->GetInput();
    switch (e.type) {
    case SDL_QUIT:
        _closeRequested = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Skips mouse events SDL makes out of touches, as the finger cases below already handle
        // those.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            input.QueuePointerDown(ToPixels(float(e.button.x), float(e.button.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            input.QueuePointerUp(ToPixels(float(e.button.x), float(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            input.QueuePointerMove(ToPixels(float(e.motion.x), float(e.motion.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // One finger is the pointer: the first down until it lifts. Positions are 0..1 of the
        // window.
        const Vec2 p{e.tfinger.x * float(_engine->ScreenWidth()),
                     e.tfinger.y * float(_engine->ScreenHeight())};
        // Further fingers fail both tests and are ignored. If finger 7 is down and 9 joins, 9 does
        // nothing, and it does not take over when 7 lifts: it has to lift and touch again to
        // become the pointer.
        if (e.type == SDL_FINGERDOWN && !_fingerDown) {
            _fingerDown = true;
            _finger = e.tfinger.fingerId;
            input.QueuePointerDown(p);
        } else if (_fingerDown && e.tfinger.fingerId == _finger) {
            if (e.type == SDL_FINGERUP) {
                _fingerDown = false;
                input.QueuePointerUp(p);
            } else {
                input.QueuePointerMove(p);
            }
        }
        break;
    }
    case SDL_KEYDOWN:
        // A held key counts as one press.
        if (e.key.repeat) break;
        switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            input.QueueKeyDown(Key::Escape);
            break;
        case SDLK_w:
            input.QueueKeyDown(Key::W);
            break;
        case SDLK_SPACE:
            input.QueueKeyDown(Key::Space);
            break;
        case SDLK_RETURN:
            input.QueueKeyDown(Key::Enter);
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        SetMinimized(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetMinimized(false);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            _engine->SendFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _engine->SendFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            SetMinimized(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            // Harmless for a window that was not minimised, such as one just shown, because
            // SetMinimized drops repeats.
            SetMinimized(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: // another display may give it another pixel size
            UpdateScreenSize();
            if (_renderer) _renderer->Invalidate();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The system may have lost the window's contents, so it needs drawing again even if
            // the scene has not changed.
            if (_renderer) _renderer->Invalidate();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            _closeRequested = true;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

int WindowedRunner::Run() {
    if (!_window && !Open()) return 1;
    SDL_Event e;
    LoopTiming timing(_config.fixedStep, _config.waitWhenStill, _config.engine.maxFrameStep);
    while (!_closeRequested) {
        // The whole queue is emptied before stepping, so the frame sees all input that has
        // arrived.
        while (SDL_PollEvent(&e))
            HandleEvent(e);
        if (_closeRequested) break;
        ApplySettings();
        if (_minimized && !_engine->Settings().runInBackground) {
            // Not stepped while minimised: sleep until something happens, then start timing
            // afresh so that the gap does not count as a frame.
            if (SDL_WaitEventTimeout(&e, 250)) HandleEvent(e);
            timing.Paused();
            continue;
        }
        // After ten seconds minimised BeginFrame measures about 10 s, yet the step is 1/60 s at a
        // target of 60, because Paused makes the next frame count as a first one. A fixed step
        // overrides both.
        const double dt = timing.Step(_pacer.BeginFrame(), _engine->Settings().targetFrameRate);
        if (_config.beforeFrame) _config.beforeFrame(*_engine);
        const std::uint64_t drawn = _renderer ? _renderer->Stats().framesDrawn : 0;
        _engine->StepFrame(dt); // the renderer draws and presents in its LateFrame
        if (_config.afterFrame) _config.afterFrame(*_engine);
        if (_engine->QuitRequested()) break;
        // An unchanged count of drawn frames means the step put up nothing new. Without a renderer
        // no frame counts as still, so the loop never turns to waiting for events.
        const bool still = _renderer && _renderer->Stats().framesDrawn == drawn;
        switch (timing.AfterFrame(still)) {
        case LoopTiming::Wait::None:
            break;
        case LoopTiming::Wait::Paced:
            _pacer.WaitForNextFrame();
            break;
        case LoopTiming::Wait::ForEvent:
            // A still picture: sleep until an event comes.
            if (SDL_WaitEventTimeout(&e, timing.EventWaitMs())) {
                // The wait has taken this event off the queue, so the poll at the top of the loop
                // will not see it again.
                HandleEvent(e);
                // Restarts the count of still frames, returning to paced frames for a while. On a
                // timeout the count stands, so another still frame leads straight back to this
                // wait.
                timing.Woken();
            }
            break;
        }
    }
    SendQuitOnce();
    return 0;
}

// Gives 0 before the first wait instead of dividing by zero. Waits of 2 s that used 0.01 s of CPU
// give 0.005.
double WindowedRunner::WaitCpuShare() const {
    return _pacer.WaitWallSeconds() > 0 ? _pacer.WaitCpuSeconds() / _pacer.WaitWallSeconds() : 0;
}

// Window and application events can both report the same change; acting only on a real change
// keeps the game from being paused or resumed twice in a row.
void WindowedRunner::SetMinimized(bool minimized) {
    if (_minimized == minimized) return;
    _minimized = minimized;
    if (!minimized && _renderer) _renderer->Invalidate();
    _engine->SendPause(minimized);
    // Out of sight, out of hearing: the sounds wait where they are until the window is back.
    if (Mixer* mixer = _engine->Service<Mixer>()) mixer->PauseAll(minimized);
}

} // namespace engine

#pragma once
// Runs the engine without a window: frames of exactly 1/60 s, injected pointer and key events
// (seen by the game in the next frame), an offscreen renderer for screenshots.
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// Puts a system or a service on the engine (physics, audio, the game's own); it may keep what
/// it makes alive by returning it, to be freed after the scene and before the engine.
using Installer = std::function<std::shared_ptr<void>(Engine&)>;

struct HeadlessConfig {
    std::uint64_t seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
    SystemLanguage systemLanguage = SystemLanguage::English;
    bool debugBuild = kDebugBuild;
    /// Keep the log on in a player build too.
    bool logAlways = false;
    AppIdentity app;
    /// Draw every frame (as a window would) instead of only the frames that are captured.
    bool renderEveryFrame = false;
    /// Without a renderer nothing is drawn and screenshots fail (logged).
    bool withRenderer = true;
    std::vector<Installer> installers;
};

class HeadlessRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit HeadlessRunner(HeadlessConfig config = {});
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    Engine& GetEngine() { return *_engine; }
    /// nullptr when made without one, or when SDL could not make the offscreen target.
    Renderer* GetRenderer() { return _renderer.get(); }
    /// Runs an installer now (after those of the config).
    void Install(const Installer& installer);

    // Events, applied at the start of the next frame.
    void PointerDown(Vec2 screen) { _engine->GetInput().QueuePointerDown(screen); }
    void PointerMove(Vec2 screen) { _engine->GetInput().QueuePointerMove(screen); }
    void PointerUp(Vec2 screen) { _engine->GetInput().QueuePointerUp(screen); }
    void KeyDown(Key key) { _engine->GetInput().QueueKeyDown(key); }
    /// Down, then up in the following frame, at one point.
    void Tap(Vec2 screen);

    /// Steps one frame of 1/60 s; false once the game has asked to quit (nothing stepped).
    bool Step();
    /// Steps up to `frames` frames, stopping when the game asks to quit (the quit call is then
    /// sent to the components once). Returns the frames stepped.
    int Run(int frames);
    bool QuitSent() const { return _quitSent; }

    /// Draws the current scene now and writes it as PNG.
    bool Screenshot(const std::filesystem::path& path);
    /// Writes the frame drawn at the end of the next step.
    void ScreenshotNextFrame(const std::filesystem::path& path);

private:
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<Renderer> _renderer;
    std::vector<std::shared_ptr<void>> _installed;
    bool _quitSent = false;
};

} // namespace engine

/*
 * Builds an engine from a plain config, with an offscreen renderer if asked for, and steps it at a
 * constant frame length whenever the caller says so. Input is queued on the engine and taken up by
 * the next step, so callers queue first and step after. Once a quit is requested, steps do nothing
 * but pass on the quit call, a single time.
 */
#include "engine/backend/HeadlessRunner.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
EngineConfig MakeEngineConfig(const HeadlessConfig& c) {
    EngineConfig e;
    e.seed = c.seed;
    e.screenWidth = c.screenWidth;
    e.screenHeight = c.screenHeight;
    e.systemLanguage = c.systemLanguage;
    e.debugBuild = c.debugBuild;
    e.logAlways = c.logAlways;
    e.app = c.app;
    return e;
}
} // namespace

HeadlessRunner::HeadlessRunner(HeadlessConfig config)
    : _engine(std::make_unique<Engine>(MakeEngineConfig(config))) {
    if (config.withRenderer) {
        _renderer = Renderer::CreateOffscreen(*_engine);
        if (_renderer) _renderer->SetRenderEveryFrame(config.renderEveryFrame);
    }
    for (const Installer& install : config.installers)
        Install(install);
}

HeadlessRunner::~HeadlessRunner() {
    // Systems go before the engine that drives them; the renderer last of them, as it came first.
    while (!_installed.empty())
        _installed.pop_back();
    _renderer.reset();
    _engine.reset();
}

void HeadlessRunner::Install(const Installer& installer) {
    if (!installer) return;
    if (auto kept = installer(*_engine)) _installed.push_back(std::move(kept));
}

void HeadlessRunner::Tap(Vec2 screen) {
    PointerDown(screen);
    Step();
    // Only queued: the caller must step once more before the game sees the release.
    PointerUp(screen);
}

bool HeadlessRunner::Step() {
    if (_engine->QuitRequested()) {
        if (!_quitSent) {
            _quitSent = true;
            _engine->SendQuit();
        }
        return false;
    }
    _engine->StepFrame(kFrameSeconds);
    return true;
}

int HeadlessRunner::Run(int frames) {
    int stepped = 0;
    while (stepped < frames && Step())
        ++stepped;
    // Matters when the quit comes in the last frame counted: with Run(3) and a quit in frame 3,
    // the loop ends on its count before a Step sees the request. If the loop already sent the
    // call, _quitSent keeps this one silent.
    if (_engine->QuitRequested()) Step(); // sends the quit call once
    return stepped;
}

bool HeadlessRunner::Screenshot(const std::filesystem::path& path) {
    if (!_renderer) {
        Log::Error("screenshot \"" + path.string() + "\" not written: no renderer");
        return false;
    }
    return _renderer->CaptureToPng(path);
}

void HeadlessRunner::ScreenshotNextFrame(const std::filesystem::path& path) {
    if (!_renderer) {
        Log::Error("screenshot \"" + path.string() + "\" not written: no renderer");
        return;
    }
    _renderer->RequestCapture(path);
}

} // namespace engine

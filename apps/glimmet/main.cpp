// glimmet: the game in a window; headless with --headless; tools as sub-commands.
#include "apps/glimmet/CommandLine.h"
#include "apps/glimmet/DemoScene.h"
#include "apps/glimmet/Stage.h"
#include "apps/glimmet/StartupProbe.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/backend/WindowedRunner.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/app/GlimmetIdentity.h"
#include "game/levels/LevelsDumpCommand.h"
#include "game/player/AutoPlayer.h"
#include "game/player/LevelsCheck.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"
#include "game/scene/StartUpWork.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/DesktopLocale.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// A failed screenshot is the command's own error: told on stderr even when the log is off.
int ScreenshotFailed(const std::string& path) {
    std::fprintf(stderr, "glimmet: screenshot \"%s\" not written\n", path.c_str());
    return 1;
}

// A player gets fresh boards every run, and a fresh data directory its own levels (also two
// started within one clock tick); a given seed replays one.
std::uint64_t Seed(const CommandLine& o) {
    if (o.seed) return *o.seed;
    std::uint64_t seed = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    try {
        std::random_device device;
        seed ^= (static_cast<std::uint64_t>(device()) << 32 | device()) * 0x9E3779B97F4A7C15ull;
    } catch (const std::exception&) {
        // No entropy source here: the clock alone.
    }
    return seed;
}

// Why the data folder cannot hold the game's files, or nothing. A missing one is made when the
// command writes (the game), and is just empty when it only reads (levels dump).
std::string UnusableDataDir(const std::string& dir, bool writes) {
    namespace fs = std::filesystem;
    if (dir.empty()) return {};
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) return "is not a folder";
        if (writes && ::access(dir.c_str(), W_OK | X_OK) != 0)
            return std::string("is not writable: ") + std::strerror(errno);
        return {};
    }
    if (ec && ec != std::errc::no_such_file_or_directory) return "cannot be used: " + ec.message();
    if (!writes) return {};
    fs::create_directories(dir, ec);
    return ec ? "cannot be made: " + ec.message() : std::string();
}

void BuildScene(engine::Engine& e, engine::Renderer* renderer, bool demo, bool withAds = true) {
    if (demo)
        BuildDemoScene(e);
    else
        BuildStartScene(e, renderer ? &renderer->Textures() : nullptr, withAds);
}

int RunHeadless(const CommandLine& o) {
    engine::HeadlessConfig config;
    config.app = GlimmetIdentity();
    config.seed = Seed(o);
    config.logAlways = o.log;
    if (o.width > 0) config.screenWidth = o.width, config.screenHeight = o.height;
    config.systemLanguage = platform::DesktopSystemLanguage();
    config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                         InstallGameServices(o.dataDir), platform::ads::InstallSandboxAds()};
    engine::HeadlessRunner runner(config);
    if (!runner.GetRenderer() && !o.screenshot.empty()) return ScreenshotFailed(o.screenshot);
    BuildScene(runner.GetEngine(), runner.GetRenderer(), o.demo);
    if (!o.stage.empty()) return RunStage(runner, o.stage, o.screenshot) ? 0 : 1;
    if (!o.screenshot.empty() && o.frames > 0) {
        runner.Run(o.frames - 1);
        runner.ScreenshotNextFrame(o.screenshot);
        runner.Run(1);
        // A capture still pending was never drawn (the game quit first).
        if (runner.GetRenderer()->CapturesFailed() > 0 || runner.GetRenderer()->CapturePending())
            return ScreenshotFailed(o.screenshot);
    } else {
        runner.Run(o.frames);
        if (!o.screenshot.empty() && !runner.Screenshot(o.screenshot))
            return ScreenshotFailed(o.screenshot);
    }
    if (!o.screenshot.empty()) engine::Log::Info("screenshot written to " + o.screenshot);
    return 0;
}

void PrintResult(const LevelResult& r) {
    std::printf("%s\n", FormatResult(r).c_str());
    std::fflush(stdout);
}

int Summary(const AutoPlayer& player) {
    int levels = 0, won = 0, lastLevel = 0;
    for (const LevelResult& r : player.Results()) {
        levels += r.level != lastLevel;
        lastLevel = r.level;
        won += r.won;
    }
    std::printf("autoplay: %d levels, %d won\n", levels, won);
    std::fflush(stdout);
    if (player.Failed()) std::fprintf(stderr, "glimmet: %s\n", player.Failure().c_str());
    return player.Failed() ? 1 : 0;
}

// The built-in player plays the levels; only a captured frame is drawn.
int RunAutoplayHeadless(const CommandLine& o) {
    engine::HeadlessConfig config;
    config.app = GlimmetIdentity();
    config.seed = Seed(o);
    config.withRenderer = !o.screenshot.empty();
    config.logAlways = o.log;
    if (o.width > 0) config.screenWidth = o.width, config.screenHeight = o.height;
    config.systemLanguage = platform::DesktopSystemLanguage();
    // The built-in player sees no ads: its runs stay the same whatever the ad network does.
    config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                         InstallGameServices(o.dataDir)};
    engine::HeadlessRunner runner(config);
    if (!o.screenshot.empty() && !runner.GetRenderer()) return ScreenshotFailed(o.screenshot);
    BuildScene(runner.GetEngine(), runner.GetRenderer(), false, false);
    AutoPlayer player(runner.GetEngine(), o.autoFirst, o.autoLast);
    player.OnResult = PrintResult;
    if (o.framesGiven) {
        // Stop at frame N (or when the player is done, if sooner) and capture what shows.
        if (o.frames > 0) PlayHeadless(runner, player, o.frames);
        if (!o.screenshot.empty()) {
            if (!runner.Screenshot(o.screenshot)) return ScreenshotFailed(o.screenshot);
            engine::Log::Info("screenshot written to " + o.screenshot);
        }
        return player.Failed() ? 1 : 0;
    }
    PlayHeadless(runner, player);
    return Summary(player);
}

int RunWindowed(const CommandLine& o) {
    engine::WindowConfig config;
    config.engine.app = GlimmetIdentity();
    config.engine.seed = Seed(o);
    config.engine.logAlways = o.log;
    if (o.width > 0) config.width = o.width, config.height = o.height;
    config.engine.systemLanguage = platform::DesktopSystemLanguage();
    config.installers = {engine::InstallPhysics(), engine::InstallAudio(),
                         InstallGameServices(o.dataDir), platform::InstallDesktopDevice()};
    if (o.autoFirst == 0) config.installers.push_back(platform::ads::InstallSandboxAds());
    // The built-in player counts frames: it gets all of them.
    config.waitWhenStill = o.autoFirst == 0;
    std::unique_ptr<AutoPlayer> player;
    StartupProbe probe;
    // The demo: the built-in player plays at the window's pace, resting on each item.
    config.beforeFrame = [&player, &probe](engine::Engine&) {
        probe.BeforeFrame();
        if (player) player->BeforeFrame();
    };
    config.afterFrame = [&probe](engine::Engine& e) { probe.AfterFrame(e); };
    engine::WindowedRunner runner(config);
    // Art and sound are made on other threads while the window and its devices open (only when
    // there is a display to open). The runner owns that work: it is stopped and joined whichever
    // way the run ends.
    if (!o.demo && engine::WindowedRunner::DisplayAvailable()) runner.Install(InstallStartUpWork());
    const double openStart = StartupProbe::Now();
    if (!runner.Open()) return 2;
    probe.WindowOpened(openStart, runner.LastOpenTimes());
    // The loading screen at once (a plain frame for the demo): the window is not left blank
    // while the rest of the art is still being drawn.
    if (!o.demo) BuildLoadingScreenFirst(runner.GetEngine(), runner.GetRenderer()->Textures());
    runner.GetRenderer()->RenderFrame();
    runner.GetRenderer()->Present();
    probe.FirstPicturePresented(o.demo ? "plain frame" : "loading screen");
    BuildScene(runner.GetEngine(), runner.GetRenderer(), o.demo, o.autoFirst == 0);
    probe.SceneBuilt();
    if (o.autoFirst > 0) {
        PlayerConfig pc;
        pc.framesPerItem = 2;
        pc.resultWatchFrames = 150;
        pc.menuAtEnd = true; // the demo ends where a player begins
        player = std::make_unique<AutoPlayer>(runner.GetEngine(), o.autoFirst, o.autoLast, pc);
        player->OnResult = PrintResult;
    }
    const int status = runner.Run();
    if (player) Summary(*player);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    if (!parsed.line) {
        std::fprintf(stderr, "glimmet: %s\n%s", parsed.error.c_str(), UsageText().c_str());
        return 2;
    }
    const CommandLine& o = *parsed.line;
    if (o.command == Command::Game || o.command == Command::LevelsDump) {
        const std::string problem = UnusableDataDir(o.dataDir, o.command == Command::Game);
        if (!problem.empty()) {
            std::fprintf(stderr, "glimmet: --data-dir \"%s\" %s\n", o.dataDir.c_str(),
                         problem.c_str());
            return 2;
        }
    }
    // A player build is silent unless asked; the game's application object keeps it so.
    engine::Log::SetEnabled(engine::kDebugBuild || o.log);
    switch (o.command) {
    case Command::Help:
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    case Command::LevelsDump:
        return RunLevelsDump(o.dataDir, o.file);
    case Command::LevelsCheck: {
        LevelsCheckOptions check;
        check.first = o.checkFirst;
        check.last = o.checkLast;
        check.jobs = o.jobs;
        check.players.clear();
        for (const std::string& p : o.players)
            check.players.push_back(p == "casual" ? PlayerStyle::Casual : PlayerStyle::Best);
        check.runs = o.runs;
        check.seed = o.seed.value_or(1);
        check.out = o.out;
        check.log = o.log;
        return RunLevelsCheck(check);
    }
    case Command::Game:
        break;
    }
    if (o.headless && o.autoFirst > 0) return RunAutoplayHeadless(o);
    return o.headless ? RunHeadless(o) : RunWindowed(o);
}

// glimmet: the game in a window; headless with --headless; tools as sub-commands.
#include "apps/glimmet/DemoScene.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/backend/WindowedRunner.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/levels/LevelsDumpCommand.h"
#include "game/player/AutoPlayer.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace {

struct Options {
    bool headless = false;
    bool demo = false;
    int frames = 600;
    bool framesGiven = false;
    int autoFirst = 0; // levels the built-in player plays; 0: none
    int autoLast = 0;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    std::string screenshot;
    std::string dataDir;
};

void Usage() {
    std::fprintf(stderr, "usage: glimmet [--data-dir DIR] [--demo]\n"
                         "       glimmet --headless [--frames N] [--seed S] [--screenshot "
                         "FILE.png] [--data-dir DIR]\n"
                         "       glimmet [--headless] --autoplay FIRST[-LAST] [--seed S] "
                         "[--data-dir DIR] [--frames N --screenshot FILE.png]\n");
}

std::optional<long long> Number(const char* text, long long max) {
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 10);
    if (!end || *end || n < 0 || n > max) return std::nullopt;
    return n;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--frames" && hasValue) {
            auto n = Number(argv[++i], 10'000'000);
            if (!n)
                return std::fprintf(stderr, "glimmet: --frames needs a count, got \"%s\"\n",
                                    argv[i]),
                       false;
            o.frames = static_cast<int>(*n);
            o.framesGiven = true;
        } else if (a == "--autoplay" && hasValue) {
            if (!ParseLevelRange(argv[++i], o.autoFirst, o.autoLast))
                return std::fprintf(stderr,
                                    "glimmet: --autoplay needs FIRST or FIRST-LAST, got \"%s\"\n",
                                    argv[i]),
                       false;
        } else if (a == "--seed" && hasValue) {
            auto n = Number(argv[++i], (1LL << 62));
            if (!n)
                return std::fprintf(stderr, "glimmet: --seed needs a number, got \"%s\"\n",
                                    argv[i]),
                       false;
            o.seed = static_cast<std::uint64_t>(*n);
            o.seedGiven = true;
        } else if (a == "--screenshot" && hasValue) {
            o.screenshot = argv[++i];
        } else if (a == "--data-dir" && hasValue) {
            o.dataDir = argv[++i];
        } else {
            std::fprintf(stderr, "glimmet: unknown argument \"%s\"\n", a.c_str());
            return false;
        }
    }
    return true;
}

void BuildScene(engine::Engine& e, engine::Renderer* renderer, bool demo) {
    if (demo)
        BuildDemoScene(e);
    else
        BuildStartScene(e, renderer ? &renderer->Textures() : nullptr);
}

int RunHeadless(const Options& o) {
    engine::HeadlessConfig config;
    config.seed = o.seed;
    config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                         InstallGameServices(o.dataDir)};
    engine::HeadlessRunner runner(config);
    if (!runner.GetRenderer() && !o.screenshot.empty()) return 1;
    BuildScene(runner.GetEngine(), runner.GetRenderer(), o.demo);
    if (!o.screenshot.empty() && o.frames > 0) {
        runner.Run(o.frames - 1);
        runner.ScreenshotNextFrame(o.screenshot);
        runner.Run(1);
    } else {
        runner.Run(o.frames);
        if (!o.screenshot.empty() && !runner.Screenshot(o.screenshot)) return 1;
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
int RunAutoplayHeadless(const Options& o) {
    engine::HeadlessConfig config;
    config.seed = o.seed;
    config.withRenderer = !o.screenshot.empty();
    config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                         InstallGameServices(o.dataDir)};
    engine::HeadlessRunner runner(config);
    if (!o.screenshot.empty() && !runner.GetRenderer()) return 1;
    BuildScene(runner.GetEngine(), runner.GetRenderer(), false);
    AutoPlayer player(runner.GetEngine(), o.autoFirst, o.autoLast);
    player.OnResult = PrintResult;
    if (o.framesGiven) {
        // Stop at frame N (or when the player is done, if sooner) and capture what shows.
        if (o.frames > 0) PlayHeadless(runner, player, o.frames);
        if (!o.screenshot.empty()) {
            if (!runner.Screenshot(o.screenshot)) return 1;
            engine::Log::Info("screenshot written to " + o.screenshot);
        }
        return player.Failed() ? 1 : 0;
    }
    PlayHeadless(runner, player);
    return Summary(player);
}

int RunWindowed(const Options& o) {
    engine::WindowConfig config;
    // A player gets fresh boards every run; a given seed replays one.
    config.engine.seed = o.seedGiven ? o.seed : static_cast<std::uint64_t>(std::time(nullptr));
    config.installers = {engine::InstallPhysics(), engine::InstallAudio(),
                         InstallGameServices(o.dataDir)};
    std::unique_ptr<AutoPlayer> player;
    if (o.autoFirst > 0)
        // The demo: the built-in player plays at the window's pace, resting on each item.
        config.beforeFrame = [&player](engine::Engine&) {
            if (player) player->BeforeFrame();
        };
    engine::WindowedRunner runner(config);
    if (!runner.Open()) return 2;
    BuildScene(runner.GetEngine(), runner.GetRenderer(), o.demo);
    if (o.autoFirst > 0) {
        PlayerConfig pc;
        pc.framesPerItem = 2;
        pc.resultWatchFrames = 150;
        player = std::make_unique<AutoPlayer>(runner.GetEngine(), o.autoFirst, o.autoLast, pc);
        player->OnResult = PrintResult;
    }
    const int status = runner.Run();
    if (player) Summary(*player);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "levels") == 0 && std::strcmp(argv[2], "dump") == 0)
        return RunLevelsDump(argc - 3, argv + 3);
    Options o;
    if (!Parse(argc, argv, o)) {
        Usage();
        return 2;
    }
    if (o.headless && o.autoFirst > 0) return RunAutoplayHeadless(o);
    return o.headless ? RunHeadless(o) : RunWindowed(o);
}

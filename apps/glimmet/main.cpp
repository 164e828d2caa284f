// glimmet: the game in a window; headless with --headless; tools as sub-commands.
#include "apps/glimmet/DemoScene.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/backend/WindowedRunner.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/levels/LevelsDumpCommand.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace {

struct Options {
    bool headless = false;
    bool demo = false;
    int frames = 600;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    std::string screenshot;
    std::string dataDir;
};

void Usage() {
    std::fprintf(stderr, "usage: glimmet [--data-dir DIR] [--demo]\n"
                         "       glimmet --headless [--frames N] [--seed S] [--screenshot "
                         "FILE.png] [--data-dir DIR]\n");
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

int RunWindowed(const Options& o) {
    engine::WindowConfig config;
    // A player gets fresh boards every run; a given seed replays one.
    config.engine.seed = o.seedGiven ? o.seed : static_cast<std::uint64_t>(std::time(nullptr));
    config.installers = {engine::InstallPhysics(), engine::InstallAudio(),
                         InstallGameServices(o.dataDir)};
    engine::WindowedRunner runner(config);
    if (!runner.Open()) return 2;
    BuildScene(runner.GetEngine(), runner.GetRenderer(), o.demo);
    return runner.Run();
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
    return o.headless ? RunHeadless(o) : RunWindowed(o);
}

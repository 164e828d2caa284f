#include "apps/glimmet/DemoScene.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/backend/WindowedRunner.h"
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    bool headless = false;
    int frames = 120;
    std::string screenshot;
};

void Usage() {
    std::fprintf(stderr, "usage: glimmet [--headless [--frames N] [--screenshot FILE.png]]\n");
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (!end || *end || n < 0 || n > 10'000'000) {
                std::fprintf(stderr, "glimmet: --frames needs a count, got \"%s\"\n", argv[i]);
                return false;
            }
            o.frames = int(n);
        } else if (a == "--screenshot" && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "glimmet: unknown argument \"%s\"\n", a.c_str());
            return false;
        }
    }
    return true;
}

int RunHeadless(const Options& o) {
    engine::HeadlessConfig config;
    config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio()};
    engine::HeadlessRunner runner(config);
    if (!runner.GetRenderer()) return 1;
    BuildDemoScene(runner.GetEngine());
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

int RunWindowed() {
    engine::WindowConfig config;
    config.installers = {engine::InstallPhysics(), engine::InstallAudio()};
    engine::WindowedRunner runner(config);
    if (!runner.Open()) return 2;
    BuildDemoScene(runner.GetEngine());
    return runner.Run();
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        Usage();
        return 2;
    }
    return o.headless ? RunHeadless(o) : RunWindowed();
}

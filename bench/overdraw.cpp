// bench-links: game_player
// Overdraw of play frames: the built-in player plays level 2 at 1080 x 1920, drawn by a window
// renderer on SDL's offscreen video driver (GL through EGL, no display needed; the software
// renderer of a headless run if there is none).
//   /0: every 60th frame drawn whole.
//   /1: every frame as a window draws it (only where it changed); counters drawn_*: the area
//       actually drawn per frame over the screen's (0 for a frame not drawn), redrawn: the share
//       of the screen drawn again. Counters: the screen
// area the drawn commands cover over the screen's area (median and largest of the frames drawn),
// the same before draws hidden under opaque rectangles are left out, and how many were left out.
// The time is that of the drawn frames.
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/render/Renderer.h"
#include "game/levels/GodScript.h"
#include "game/player/AutoPlayer.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_PlayFrameOverdraw(benchmark::State& state) {
    const fs::path dataDir =
        fs::temp_directory_path() / ("glimmet-bench-overdraw-" + std::to_string(::getpid()));
    const bool asShown = state.range(0) == 1;
    std::vector<double> drawn, before, culled, redrawn, perFrame;
    for (auto _ : state) {
        fs::remove_all(dataDir);
        engine::HeadlessConfig config;
        config.screenWidth = 1080;
        config.screenHeight = 1920;
        SDL_Window* window = nullptr;
        if (SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen") &&
            SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            window = SDL_CreateWindow("bench", 0, 0, 1080, 1920, SDL_WINDOW_OPENGL);
        config.withRenderer = window == nullptr;
        config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                             InstallGameServices(dataDir)};
        auto runner = std::make_unique<engine::HeadlessRunner>(config);
        std::unique_ptr<engine::Renderer> windowRenderer;
        if (window)
            windowRenderer = engine::Renderer::CreateForWindow(runner->GetEngine(), window, false);
        engine::Renderer* renderer = window ? windowRenderer.get() : runner->GetRenderer();
        state.SetLabel(renderer && !renderer->IsSoftware() ? "GL" : "software");
        if (!renderer) {
            state.SkipWithError("no renderer");
            break;
        }
        renderer->SetRenderEveryFrame(asShown);
        BuildStartScene(runner->GetEngine(), &renderer->Textures());
        runner->Run(2);
        GodScript::Instance->Levels()[1].Locked = false;
        AutoPlayer player(runner->GetEngine(), 2, 2);
        double seconds = 0;
        for (int f = 0; f < 20'000 && !player.Finished(); ++f) {
            player.BeforeFrame();
            if (asShown) {
                const std::uint64_t before = renderer->Stats().framesDrawn;
                const auto t0 = std::chrono::steady_clock::now();
                runner->Step();
                seconds +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                const bool was = renderer->Stats().framesDrawn > before;
                perFrame.push_back(was ? renderer->Stats().drawn : 0);
                redrawn.push_back(was ? renderer->Stats().redrawn : 0);
                continue;
            }
            runner->Step();
            if (f % 60 != 59) continue;
            const auto t0 = std::chrono::steady_clock::now();
            renderer->RenderFrame();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            const engine::Renderer::FrameStats& s = renderer->Stats();
            drawn.push_back(s.overdraw);
            before.push_back(s.overdrawBeforeCulling);
            culled.push_back(double(s.culled));
        }
        state.SetIterationTime(seconds);
        if (!player.Finished() || player.Failed()) state.SkipWithError("the level did not end");
        windowRenderer.reset();
        runner.reset();
        if (window) SDL_DestroyWindow(window);
    }
    fs::remove_all(dataDir);
    state.counters["overdraw"] = Median(drawn);
    state.counters["overdraw_max"] =
        drawn.empty() ? 0 : *std::max_element(drawn.begin(), drawn.end());
    state.counters["overdraw_unculled"] = Median(before);
    state.counters["culled"] = Median(culled);
    state.counters["frames"] = double(asShown ? perFrame.size() : drawn.size());
    if (asShown) {
        double sum = 0;
        for (double d : perFrame)
            sum += d;
        state.counters["drawn_median"] = Median(perFrame);
        state.counters["drawn_mean"] = perFrame.empty() ? 0 : sum / double(perFrame.size());
        state.counters["redrawn_median"] = Median(redrawn);
    }
}
BENCHMARK(BM_PlayFrameOverdraw)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();

// bench-links: game_player
// The busiest frame of a self-played level with real fsyncs (the data folder on the temp
// folder's disk): saves of the preferences and the level list done in the frame that asks for
// them (/0, as before the file writer) or handed to the file writer (/1). The iteration time is
// that frame; counter saves: level list saves in the level.
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/core/Log.h"
#include "engine/storage/FileWriter.h"
#include "game/levels/GodScript.h"
#include "game/player/AutoPlayer.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void BM_BusiestFrameWithSaves(benchmark::State& state) {
    const bool viaWriter = state.range(0) != 0;
    const fs::path dir =
        fs::temp_directory_path() / ("glimmet-bench-saves-" + std::to_string(::getpid()));
    int saves = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        double busiest = 0;
        {
            engine::HeadlessConfig config;
            config.withRenderer = false;
            config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                                 InstallGameServices(dir)};
            engine::HeadlessRunner runner(config);
            if (!viaWriter) engine::FileWriter::SetCurrent(nullptr);
            BuildStartScene(runner.GetEngine(), nullptr);
            runner.Run(2);
            GodScript::Instance->Levels()[1].Locked = false;
            AutoPlayer player(runner.GetEngine(), 2, 2);
            engine::LogCapture log; // counts the saves, keeps the output clean
            for (int f = 0; f < 20'000 && !player.Finished(); ++f) {
                const auto t0 = std::chrono::steady_clock::now();
                player.BeforeFrame();
                runner.Step();
                const double dt =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                busiest = std::max(busiest, dt);
            }
            if (!player.Finished() || player.Failed()) state.SkipWithError("the level did not end");
            saves = log.Count("SaveAllLevels ===");
        }
        state.SetIterationTime(busiest);
    }
    fs::remove_all(dir);
    state.counters["saves"] = saves;
}
BENCHMARK(BM_BusiestFrameWithSaves)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

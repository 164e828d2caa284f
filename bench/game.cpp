// bench-links: game_player
// The whole game: the peak resident size while the built-in player plays, its headless
// self-play of a level (speed as a multiple of real time, and the busiest frame), and start-up
// of the program to its first main-menu frame. Read the medians.
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/GodScript.h"
#include "game/levels/Map.h"
#include "game/player/AutoPlayer.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path TempDir(const std::string& what) {
    return fs::temp_directory_path() / ("glimmet-bench-" + what + "-" + std::to_string(::getpid()));
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A fresh game on an empty data folder, on its main menu, with level `level` unlocked.
struct Game {
    fs::path dataDir;
    std::unique_ptr<engine::HeadlessRunner> runner;

    explicit Game(int level) : dataDir(TempDir("play")) {
        fs::remove_all(dataDir);
        engine::HeadlessConfig config;
        config.withRenderer = false; // as --autoplay runs: nothing is captured
        config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                             InstallGameServices(dataDir)};
        runner = std::make_unique<engine::HeadlessRunner>(config);
        BuildStartScene(runner->GetEngine(), nullptr);
        runner->Run(2);
        GodScript::Instance->Levels()[static_cast<std::size_t>(level - 1)].Locked = false;
    }
    ~Game() {
        runner.reset();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
};

// A line of /proc/self/status in KiB ("VmHWM", "VmRSS"), or -1.
long StatusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    return -1;
}

// Peak resident size while the game starts and the player plays levels 1 and 2, in this
// process (counter peak_rss_mb, MiB). The peak is reset first (clear_refs 5), so what the
// earlier benchmarks used does not count; this process's own baseline does. It runs first.
// (A spawned child's ru_maxrss would not do: it keeps the parent's peak from before exec.)
void BM_PeakRssWhilePlaying(benchmark::State& state) {
    double peak = 0, after = 0;
    for (auto _ : state) {
        std::ofstream clear("/proc/self/clear_refs");
        const bool reset = static_cast<bool>(clear << "5" << std::flush);
        if (!reset) state.SkipWithError("cannot reset the peak resident size");
        {
            Game game(1);
            AutoPlayer player(game.runner->GetEngine(), 1, 2);
            PlayHeadless(*game.runner, player, 20'000);
            if (!player.Finished() || player.Failed())
                state.SkipWithError("the levels did not end");
            after = static_cast<double>(StatusKiB("VmRSS")) / 1024.0;
        }
        peak = static_cast<double>(StatusKiB("VmHWM")) / 1024.0;
    }
    state.counters["peak_rss_mb"] = peak;
    state.counters["rss_at_end_mb"] = after;
}
BENCHMARK(BM_PeakRssWhilePlaying)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Self-play of level 2 (63 s of game time, no tutorial), from the main menu to its result.
// The time is the CPU time of the play; counter x_realtime: game seconds played per CPU second.
void BM_SelfPlayLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double gameSeconds = 0, cpu = 0;
    for (auto _ : state) {
        Game game(level);
        AutoPlayer player(game.runner->GetEngine(), level, level);
        const double start = CpuSeconds();
        const std::int64_t frames = PlayHeadless(*game.runner, player, 20'000);
        const double used = CpuSeconds() - start;
        state.SetIterationTime(used); // the CPU time of the play alone
        cpu += used;
        gameSeconds += static_cast<double>(frames) / 60.0;
        if (!player.Finished() || player.Failed()) state.SkipWithError("the level did not end");
    }
    state.counters["x_realtime"] = cpu > 0 ? gameSeconds / cpu : 0;
    state.counters["cpu_s_per_level"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SelfPlayLevel)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The slowest single frame of a self-played level (the iteration time is that frame).
void BM_BusiestFrame(benchmark::State& state) {
    for (auto _ : state) {
        Game game(2);
        AutoPlayer player(game.runner->GetEngine(), 2, 2);
        double busiest = 0;
        for (int f = 0; f < 20'000 && !player.Finished(); ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            player.BeforeFrame();
            game.runner->Step();
            const double dt =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            busiest = std::max(busiest, dt);
        }
        state.SetIterationTime(busiest);
    }
}
BENCHMARK(BM_BusiestFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The program next to this benchmark's folder: <build>/glimmet.
std::string GlimmetBinary() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "glimmet").string();
}

// Runs the program to its end; false if it could not be started or failed.
bool RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// From program start to its exit after the first frame, which shows the main menu.
void BM_StartupToMainMenu(benchmark::State& state) {
    const fs::path dataDir = TempDir("startup");
    fs::remove_all(dataDir);
    const std::vector<std::string> args = {GlimmetBinary(), "--headless",    "--frames", "1",
                                           "--data-dir",    dataDir.string()};
    if (!RunProgram(args)) { // also writes the level list, as a first run does
        state.SkipWithError(("could not run " + args[0]).c_str());
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = RunProgram(args);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!ok) state.SkipWithError("the program failed");
    }
    fs::remove_all(dataDir);
}
BENCHMARK(BM_StartupToMainMenu)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same start-up inside this process: building the start scene and its first frame.
void BM_StartSceneFirstFrame(benchmark::State& state) {
    const fs::path dataDir = TempDir("scene");
    fs::remove_all(dataDir);
    for (auto _ : state) {
        engine::HeadlessConfig config;
        config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                             InstallGameServices(dataDir)};
        engine::HeadlessRunner runner(config);
        BuildStartScene(runner.GetEngine(),
                        runner.GetRenderer() ? &runner.GetRenderer()->Textures() : nullptr);
        runner.Step();
        benchmark::DoNotOptimize(GodScript::Instance.Get());
    }
    fs::remove_all(dataDir);
}
BENCHMARK(BM_StartSceneFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

// Soak: the built-in player plays levels 1 to 10 on a fresh data folder. Memory must level off:
// the resident size after level 10 stays within 1 MiB of that after level 2 (the ASan build
// adds its leak check at exit). Exits 0 when all holds.
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "game/player/AutoPlayer.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Resident set size in KiB, from /proc/self/status.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main() {
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("glimmet-soak-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    constexpr int kLast = 10;
    long afterTwo = -1, afterLast = -1;
    int won = 0, levels = 0;
    bool failed = false;
    std::string failure;
    {
        engine::HeadlessConfig config;
        config.withRenderer = false;
        config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                             InstallGameServices(dataDir)};
        engine::HeadlessRunner runner(config);
        BuildStartScene(runner.GetEngine(), nullptr);
        AutoPlayer player(runner.GetEngine(), 1, kLast);
        player.OnResult = [&](const LevelResult& r) {
            const long rss = ResidentKiB();
            std::printf("%s rss_kib=%ld\n", FormatResult(r).c_str(), rss);
            std::fflush(stdout);
            ++levels;
            won += r.won;
            if (r.level == 2 && r.won) afterTwo = rss;
            if (r.level == kLast) afterLast = rss;
        };
        PlayHeadless(runner, player, 20 * 60 * 60 * kLast); // far more than ten levels need
        failed = player.Failed() || !player.Finished();
        failure = player.Failed() ? player.Failure() : "not finished";
    }
    std::filesystem::remove_all(dataDir);

    int status = 0;
    if (failed) {
        std::printf("soak: the player stopped: %s\n", failure.c_str());
        status = 1;
    }
    if (won != kLast || levels != kLast) {
        std::printf("soak: %d of %d levels won in %d tries\n", won, kLast, levels);
        status = 1;
    }
    const long growth = afterLast - afterTwo;
    std::printf("soak: rss after level 2 %ld KiB, after level %d %ld KiB, growth %ld KiB\n",
                afterTwo, kLast, afterLast, growth);
    if (afterTwo < 0 || afterLast < 0 || growth > 1024) {
        std::printf("soak: memory grows from level to level\n");
        status = 1;
    }
    return status;
}

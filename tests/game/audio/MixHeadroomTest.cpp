// The busiest moment of play on the real device mixer (SDL's dummy driver, at real time): the
// game's own clips, the play music on, a 12-chain holding a cross and a bomb released. What
// reaches the device is read from SDL_mixer's post-mix hook; not one sample may hit full scale.
#include "engine/audio/MixAnalysis.h"
#include "engine/audio/SdlMixer.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/render/Camera.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/GodScript.h"
#include "game/levels/Map.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"

#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Cell {
    int x, y;
};

struct Meter {
    std::atomic<long> samples{0};
    std::atomic<long> clipped{0};
    std::atomic<int> peak{0};
    std::mutex keptLock;
    std::vector<std::int16_t> kept; // everything mixed, for the figures afterwards
    static void Hook(void* self, Uint8* stream, int bytes) {
        auto& m = *static_cast<Meter*>(self);
        const auto* s = reinterpret_cast<const std::int16_t*>(stream);
        const int n = bytes / 2;
        {
            std::lock_guard<std::mutex> hold(m.keptLock);
            m.kept.insert(m.kept.end(), s, s + n);
        }
        long clipped = 0;
        int peak = 0;
        for (int i = 0; i < n; ++i) {
            const int a = std::abs(static_cast<int>(s[i]));
            clipped += a >= 32767;
            peak = std::max(peak, a);
        }
        m.samples += n;
        m.clipped += clipped;
        if (peak > m.peak) m.peak = peak;
    }
};

TEST(MixHeadroomTest, ALongChainWithACrossAndABombOverTheMusicNeverClips) {
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("glimmet-mix-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    {
        engine::MixerConfig audio;
        audio.driver = "dummy";
        engine::HeadlessConfig config;
        config.withRenderer = false;
        config.installers = {engine::InstallPhysics(), engine::InstallAudio(audio),
                             InstallGameServices(dataDir)};
        engine::HeadlessRunner runner(config);
        auto* mixer = dynamic_cast<engine::SdlMixer*>(runner.GetEngine().Service<engine::Mixer>());
        ASSERT_NE(mixer, nullptr) << "the dummy audio driver did not open";
        Meter meter;
        Mix_SetPostMix(&Meter::Hook, &meter);

        BuildStartScene(runner.GetEngine(), nullptr);
        runner.Run(3);
        GodScript& god = *GodScript::Instance;
        Map& level = god.Levels()[1];
        level.Locked = false;
        god.PlayLevel(&level, false);
        GlimmetScript& board = *GlimmetScript::Instance;
        runner.Run(60 * 3); // the start delay, and the items come to rest
        ASSERT_TRUE(board.LevelStarted());

        // Rows 0 and 1 as one snake of a single colour: 7 along the bottom, 5 back along the
        // next row; a cross and a bomb in it.
        std::vector<Cell> path;
        for (int x = 0; x < 7; ++x)
            path.push_back({x, 0});
        for (int x = 6; x >= 2; --x)
            path.push_back({x, 1});
        for (const auto& c : path)
            Fruit::FruitMap[c.x][c.y]->ColorId = Fruit::FruitMap[0][0]->ColorId;
        Fruit::FruitMap[3][0]->ItemType = boosterItemTypes::Cross;
        Fruit::FruitMap[5][1]->ItemType = boosterItemTypes::Bomb;

        const auto frame = std::chrono::microseconds(16'667);
        auto realTimeStep = [&] {
            const auto until = std::chrono::steady_clock::now() + frame;
            runner.Step();
            std::this_thread::sleep_until(until);
        };
        auto screenOf = [](const Cell& c) {
            return engine::Camera::Main()->WorldToScreen(
                Fruit::FruitMap[c.x][c.y]->Owner().Position().XY());
        };
        const long before = meter.samples;
        {
            std::lock_guard<std::mutex> hold(meter.keptLock);
            meter.kept.clear();
        }
        runner.PointerDown(screenOf(path[0]));
        realTimeStep();
        for (const auto& c : path) {
            runner.PointerMove(screenOf(c));
            realTimeStep();
        }
        ASSERT_EQ(board.ListOfSelectedFruits.size(), path.size());
        const int scoreBefore = board.CurrentScore();
        runner.PointerUp(screenOf(path.back()));
        for (int i = 0; i < 150; ++i) // the blasts, the cross booster, the landings
            realTimeStep();
        EXPECT_GT(board.CurrentScore(), scoreBefore + 540) << "the chain went off with its blasts";

        Mix_SetPostMix(nullptr, nullptr);
        EXPECT_GT(meter.samples - before, 44100) << "the device mixed about 2.7 s meanwhile";
        EXPECT_GT(meter.peak, 32767 / 4) << "the moment is loud";
        EXPECT_EQ(meter.clipped, 0) << "peak " << meter.peak;
        // Limited, not flattened: the loudest moments keep their wave shape; and in stereo.
        const engine::MixFigures f =
            engine::AnalyseMix(meter.kept, mixer->Frequency(), mixer->OutputChannels());
        EXPECT_LE(f.flatRuns, 2u) << "longest " << f.longestFlatRun;
        if (mixer->OutputChannels() == 2) {
            EXPECT_LT(f.correlation, 0.995);
        }
        std::printf("mix: %ld samples, peak %d, clipped %ld\n", meter.samples.load() - before,
                    meter.peak.load(), meter.clipped.load());
    }
    std::filesystem::remove_all(dataDir);
}

} // namespace

// bench-links: game
// The board's game logic at its busiest, and how long a full board takes to settle.
#include "engine/audio/NullMixer.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/Map.h"
#include "game/scene/BoardScene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

// Times two extremes of the 7 x 7 board: resolving one long chain, and stepping a newly started
// level until its fruits rest. Both benchmarks build one Board outside the loop and call
// StartLevel on it in each iteration. The probe forwards straight to DestroyTouchedItems, so the
// resolution is timed without input or a frame around it. Cells are read through the static
// Fruit::FruitMap, which belongs to no single Board.
class GlimmetScriptProbe {
public:
    static void Destroy(GlimmetScript& b, std::vector<engine::Ref<Fruit>> chain) {
        b.DestroyTouchedItems(std::move(chain));
    }
};

namespace {

// Member order matters: the engine holds a pointer to the mixer and physics is built on the
// engine, so destruction in reverse order ends each user before what it uses.
struct Board {
    engine::NullMixer mixer;
    engine::Engine engine;
    engine::PhysicsWorld physics{engine};
    GlimmetScript* board = nullptr;
    Map level;

    Board() {
        engine.SetService<engine::Mixer>(&mixer);
        static const GameSprites sprites = GameSprites::Build(nullptr);
        board = BuildBoard(engine, sprites)->GetComponent<GlimmetScript>();
        level.Level = 2;
        level.TargetScore = 1500;
        level.LimitTime = 60;
        level.Fruits = {1, 2, 3, 4, 5, 6, 7};
        engine.StepFrame(1.0 / 60);
    }
    static Fruit* At(int x, int y) { return Fruit::FruitMap[x][y].Get(); }
    bool Settled() const {
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) {
                // A fruit without a body counts as unsettled, and one fruit faster than 0.05 is
                // enough to end the scan.
                auto* body = At(x, y)->Owner().GetComponent<engine::Rigidbody2D>();
                if (!body || body->Velocity().Length() > 0.05f) return false;
            }
        return true;
    }
};

// A 12-chain along rows 0 and 1 whose stripe sets off a bomb, whose block holds a cross;
// then compaction and refill.
void BM_BusiestResolution(benchmark::State& state) {
    Board b;
    for (auto _ : state) {
        b.board->StartLevel(&b.level);
        // Clears whatever StartLevel placed, so the three specials below are the only ones in each
        // iteration.
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y)
                b.At(x, y)->ItemType = boosterItemTypes::None;
        b.At(0, 0)->ItemType = boosterItemTypes::StripeHorizontal;
        b.At(3, 1)->ItemType = boosterItemTypes::Bomb;
        b.At(4, 2)->ItemType = boosterItemTypes::Cross;
        std::vector<engine::Ref<Fruit>> chain;
        // i = 0..6 gives (0,0) to (6,0); i = 7..11 gives (0,3) to (4,3).
        for (int i = 0; i < 12; ++i)
            chain.emplace_back(b.At(i % 7, i / 7 + (i >= 7 ? 2 : 0)));
        const auto start = std::chrono::steady_clock::now();
        GlimmetScriptProbe::Destroy(*b.board, chain);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        b.engine.StepFrame(1.0 / 60); // flush what the resolution destroyed
    }
}
BENCHMARK(BM_BusiestResolution)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Game time from a level start to every item at rest.
void BM_FullBoardSettles(benchmark::State& state) {
    Board b;
    double seconds = 0;
    for (auto _ : state) {
        b.board->StartLevel(&b.level);
        int frames = 0;
        // Steps before testing, since fruits may not have begun to move yet. The cap of 600 frames
        // is 10 s of game time, so a board that never rests reports 10.
        do {
            b.engine.StepFrame(1.0 / 60);
            ++frames;
        } while (!b.Settled() && frames < 600);
        seconds = frames / 60.0;
    }
    state.counters["settle_s"] = seconds;
}
BENCHMARK(BM_FullBoardSettles)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();

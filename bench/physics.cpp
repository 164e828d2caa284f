// bench-links: engine_physics
// One physics step of a full board: 49 items resting in seven columns and 10 more falling onto
// them, landing and being lifted again every second. Each item counts its landings, as the
// game's items play a sound on them.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr float kColumns[7] = {-2, -1.33f, -0.68f, 0, 0.68f, 1.36f, 2.02f};
constexpr float kRadius = 0.33f;
constexpr int kStepsPerCycle = 50;

class Lander : public Component {
public:
    int landings = 0;

protected:
    void OnCollision(const Collision&) override { ++landings; }
};

struct Board {
    explicit Board(bool sleeping) {
        Object* board = engine.CreateObject("board");
        board->SetLocalPosition({0, -3});
        Wall(board, {0, -0.5f}, {6, 1});
        Wall(board, {kColumns[0] - kRadius - 0.51f, 7}, {1, 16});
        Wall(board, {kColumns[6] + kRadius + 0.51f, 7}, {1, 16});
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j)
                Item(board, {kColumns[i], SpawnHeight(j)}, sleeping);
        for (int s = 0; s < 3 * kStepsPerCycle; ++s)
            physics.FixedStep(0.02f);
        for (int k = 0; k < 10; ++k) {
            falling.push_back(Item(board, FallingStart(k), sleeping));
            fallingBodies.push_back(falling.back()->GetComponent<Rigidbody2D>());
        }
    }

    /// Ten items above the stacks: a row of seven, then three more higher up.
    static Vec2 FallingStart(int k) {
        const int layer = k / 7;
        return {kColumns[k % 7], 6.0f + 0.9f * static_cast<float>(layer)};
    }

    /// The spawn height of row j, as the board computes it.
    static float SpawnHeight(int j) {
        const auto row = static_cast<float>(j);
        return (row * 0.8f) * (row / 50.0f + 1) + 2;
    }

    void Wall(Object* parent, Vec2 centre, Vec2 size) {
        Object* o = engine.CreateObject("wall", parent);
        o->SetLocalPosition(centre);
        o->AddComponent<BoxCollider2D>()->SetSize(size);
    }

    Object* Item(Object* parent, Vec2 at, bool sleeping) {
        Object* o = engine.CreateObject("item", parent);
        o->SetLocalPosition({at.x, at.y, -2});
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->SetFixedRotation(true);
        rb->SetSleepingAllowed(sleeping);
        o->AddComponent<CircleCollider2D>()->SetRadius(kRadius);
        landers.push_back(o->AddComponent<Lander>());
        return o;
    }

    /// The falling items go back up, at rest.
    void Lift() {
        for (std::size_t k = 0; k < falling.size(); ++k) {
            const Vec2 p = FallingStart(static_cast<int>(k));
            falling[k]->SetLocalPosition({p.x, p.y, -2});
            fallingBodies[k]->SetVelocity({0, 0});
        }
    }

    Engine engine;
    PhysicsWorld physics{engine};
    std::vector<Object*> falling;
    std::vector<Rigidbody2D*> fallingBodies;
    std::vector<Lander*> landers;
};

void StepBoard(benchmark::State& state, bool sleeping) {
    auto board = std::make_unique<Board>(sleeping);
    int step = 0;
    for (auto _ : state) {
        if (++step % kStepsPerCycle == 0) {
            state.PauseTiming();
            board->Lift();
            state.ResumeTiming();
        }
        board->physics.FixedStep(0.02f);
    }
    int landings = 0;
    for (const Lander* l : board->landers)
        landings += l->landings;
    state.counters["bodies"] = board->physics.BodyCount();
    state.counters["landings/step"] =
        benchmark::Counter(landings, benchmark::Counter::kAvgIterations);
}

void BM_PhysicsStep(benchmark::State& state) {
    StepBoard(state, true);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

/// The same with sleeping off: every resting item is solved every step.
void BM_PhysicsStepNoSleep(benchmark::State& state) {
    StepBoard(state, false);
}
BENCHMARK(BM_PhysicsStepNoSleep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

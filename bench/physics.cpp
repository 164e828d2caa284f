// bench-links: engine_physics
// One physics step of a full board: 49 items resting in seven columns and 10 more falling onto
// them, landing and being lifted again every second. Each item counts its landings, as the
// game's items play a sound on them. BM_BoxBoardStep has the game's own items instead: boxes
// in seven columns on the game's floor and walls, a chain taken out and refilled every second.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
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

// The game's board: square items with fixed rotation and no friction, heavier gravity, the
// floor and walls of the start scene, spawn heights of the refill.
struct BoxBoard {
    static constexpr float kColumnX[7] = {-2.0f, -1.33f, -0.68f, 0.0f, 0.68f, 1.36f, 2.02f};
    static constexpr float kItem = 0.62f;
    static constexpr float kFloorY = -2.7f;
    static constexpr int kStepsPerChain = 50;

    explicit BoxBoard(bool sleeping) {
        Object* fruits = engine.CreateObject("Fruits");
        fruits->SetLocalPosition({0, 0.3f, 0});
        Wall(fruits, {0, kFloorY - 0.5f}, {6, 1});
        Wall(fruits, {-2.0f - 0.31f - 0.51f, 3}, {1, 14});
        Wall(fruits, {2.02f + 0.31f + 0.51f, 3}, {1, 14});
        for (int a = 1; a <= 7; ++a)
            for (int b = a + 1; b <= 7; ++b)
                physics.SetLayersCollide(a, b, false);
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) {
                Object* o = engine.CreateObject("Fruit", fruits);
                o->SetLocalPosition({kColumnX[x], SpawnY(y), -2});
                auto* rb = o->AddComponent<Rigidbody2D>();
                rb->SetFixedRotation(true);
                rb->SetGravityScale(3.5f);
                rb->SetSleepingAllowed(sleeping);
                auto* box = o->AddComponent<BoxCollider2D>();
                box->SetSize({kItem - 0.01f, kItem - 0.01f});
                box->SetFriction(0);
                box->SetLayer(1 + x); // as the board: a column's items meet no other column's
                landers.push_back(o->AddComponent<Lander>());
                columns[x].push_back({o, rb});
            }
        for (int s = 0; s < 3 * kStepsPerChain; ++s)
            physics.FixedStep(0.02f);
    }

    static float SpawnY(int row) {
        const auto r = static_cast<float>(row);
        return (r * 0.8f) * (r / 50.0f + 1.0f) + 2.0f;
    }

    void Wall(Object* parent, Vec2 centre, Vec2 size) {
        Object* o = engine.CreateObject("wall", parent);
        o->SetLocalPosition({centre.x, centre.y, 0});
        o->AddComponent<BoxCollider2D>()->SetSize(size);
    }

    /// A chain of `length` items across neighbouring columns, from a column and row that move
    /// on with each chain: each is taken out and dropped in again from the top of its column.
    void Chain(int n) {
        const int length = 3 + n % 4;
        for (int k = 0; k < length; ++k) {
            auto& column = columns[(n * 3 + k / 2) % 7];
            std::sort(column.begin(), column.end(), [](const Item& a, const Item& b) {
                return a.object->LocalPosition().y < b.object->LocalPosition().y;
            });
            const std::size_t row = static_cast<std::size_t>((n + k) % 7);
            Item item = column[row];
            const Vec3 at = item.object->LocalPosition();
            item.object->SetLocalPosition({at.x, SpawnY(6) + 0.7f * static_cast<float>(k % 2), -2});
            item.body->SetVelocity({0, 0});
        }
    }

    struct Item {
        Object* object;
        Rigidbody2D* body;
    };
    Engine engine;
    PhysicsWorld physics{engine};
    std::vector<Item> columns[7];
    std::vector<Lander*> landers;
};

void StepBoxBoard(benchmark::State& state, bool sleeping) {
    auto board = std::make_unique<BoxBoard>(sleeping);
    int step = 0, chains = 0;
    for (auto _ : state) {
        if (++step % BoxBoard::kStepsPerChain == 0) {
            state.PauseTiming();
            board->Chain(chains++);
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

void BM_BoxBoardStep(benchmark::State& state) {
    StepBoxBoard(state, true);
}
BENCHMARK(BM_BoxBoardStep)->Unit(benchmark::kMicrosecond);

void BM_BoxBoardStepNoSleep(benchmark::State& state) {
    StepBoxBoard(state, false);
}
BENCHMARK(BM_BoxBoardStepNoSleep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

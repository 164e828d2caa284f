#pragma once
// A small board for physics tests: an engine with a physics world, walls, a floor and round
// items like the game's (columns about 0.67 apart, items 0.66 across).
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace physics_test {

using namespace engine;

inline constexpr float kRadius = 0.33f;
inline constexpr double kFrame = 1.0 / 60;

/// The spawn height of row j, as the board computes it.
inline float SpawnHeight(int j) {
    return (j * 0.8f) * (static_cast<float>(j) / 50.0f + 1.0f) + 2.0f;
}

/// Where an item of row k rests on a floor whose top is at local y 0.
inline float RestHeight(int k) {
    return kRadius + 2 * kRadius * static_cast<float>(k);
}

/// Records the collisions its object hears; may run an action on each.
class CollisionProbe : public Component {
public:
    struct Heard {
        Collision collision;
        std::uint64_t frame;
        bool duringStep;
        Vec2 ownPosition;
    };
    std::vector<Heard> heard;
    std::function<void(CollisionProbe&, const Collision&)> onCollision;

protected:
    void OnCollision(const Collision& c) override {
        const PhysicsWorld* w = PhysicsWorld::Of(Host());
        heard.push_back({c, Host().FrameCount(), w && w->IsStepping(), Owner().Position().XY()});
        if (onCollision) onCollision(*this, c);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void Run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i)
            engine.StepFrame(kFrame);
    }

    Object* Box(Object* parent, Vec2 localCentre, Vec2 size, const char* name = "wall") {
        Object* o = engine.CreateObject(name, parent);
        o->SetLocalPosition(localCentre);
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        return o;
    }

    /// A floor with its top at local y 0 and walls either side of a column at local x.
    void Column(Object* parent, float x) {
        floor = Box(parent, {x, -0.5f}, {3, 1}, "floor");
        const float inner = kRadius + 0.01f;
        Box(parent, {x - inner - 0.5f, 6}, {1, 14});
        Box(parent, {x + inner + 0.5f, 6}, {1, 14});
    }

    Object* Item(Object* parent, Vec2 local, const char* name = "item") {
        Object* o = engine.CreateObject(name, parent);
        o->SetLocalPosition({local.x, local.y, -2});
        o->AddComponent<Rigidbody2D>()->SetFixedRotation(true);
        o->AddComponent<CircleCollider2D>()->SetRadius(kRadius);
        return o;
    }

    Engine engine;
    PhysicsWorld physics{engine}; // after the engine: it must go first
    Object* floor = nullptr;
};

} // namespace physics_test

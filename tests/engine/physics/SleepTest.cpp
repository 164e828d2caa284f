// Early sleep: touching bodies that rest go to sleep together, soon; moving ones never do.
#include "tests/engine/physics/PhysicsFixture.h"

#include <algorithm>
#include <cmath>

namespace physics_test {
namespace {

// Steps, one fixed step (0.02 s) at a time, until `done` holds; how many it took, or -1.
int StepsUntil(Engine& engine, const std::function<bool()>& done, int most = 200) {
    for (int i = 1; i <= most; ++i) {
        engine.StepFrame(0.02);
        if (done()) return i;
    }
    return -1;
}

bool Sleeping(Object* o) {
    return o->GetComponent<Rigidbody2D>()->IsSleeping();
}

} // namespace

TEST_F(PhysicsTest, AStackAtRestSleepsWholeAsSoonAsEarlySleepAllows) {
    Column(nullptr, 0);
    std::vector<Object*> stack;
    for (int k = 0; k < 3; ++k)
        stack.push_back(Item(nullptr, {0, RestHeight(k) + 0.001f}));
    auto allAsleep = [&] { return std::all_of(stack.begin(), stack.end(), Sleeping); };
    // Box2D alone: half a second at rest (25 steps and more).
    const int byBox2D = StepsUntil(engine, allAsleep);
    EXPECT_GE(byBox2D, 25);

    for (Object* o : stack)
        o->GetComponent<Rigidbody2D>()->WakeUp();
    physics.SetEarlySleep(0.02f, 0.1f);
    const int early = StepsUntil(engine, allAsleep);
    EXPECT_GE(early, 5);
    EXPECT_LE(early, 8);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(stack[static_cast<std::size_t>(k)]->Position().y, RestHeight(k), 0.02f);

    // A body landing on the sleeping stack wakes all of it; the stack sleeps again only once
    // everything in it has rested, the newcomer too.
    Object* dropped = Item(nullptr, {0, 4});
    engine.StepFrame(0.02);
    EXPECT_TRUE(allAsleep());
    const int woken = StepsUntil(engine, [&] { return !Sleeping(stack.back()); });
    ASSERT_GT(woken, 0);
    EXPECT_FALSE(Sleeping(dropped));
    int apart = 0; // steps on which part of the touching group slept
    const int again = StepsUntil(engine, [&] {
        const bool any = std::any_of(stack.begin(), stack.end(), Sleeping) || Sleeping(dropped);
        const bool all = allAsleep() && Sleeping(dropped);
        apart += any && !all;
        return all;
    });
    ASSERT_GT(again, 0);
    EXPECT_EQ(apart, 0);
    EXPECT_NEAR(dropped->Position().y, RestHeight(3), 0.02f);
}

TEST_F(PhysicsTest, EarlySleepLeavesMovingBodiesAwakeAndCanBeTurnedOff) {
    physics.SetEarlySleep(0.02f, 0.1f);
    // Drifting at 0.5 a second with nothing to stop it: awake for good.
    Object* drifting = Item(nullptr, {3, 5});
    auto* body = drifting->GetComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    body->SetVelocity({0, -0.5f});
    EXPECT_EQ(StepsUntil(
                  engine, [&] { return Sleeping(drifting); }, 60),
              -1);

    // Bad settings are refused and the old ones kept; 0 turns it off, back to Box2D's rule.
    physics.SetEarlySleep(-1.0f, 0.1f);
    physics.SetEarlySleep(0.02f, NAN);
    body->SetVelocity({0, 0});
    EXPECT_LE(StepsUntil(engine, [&] { return Sleeping(drifting); }), 8);
    body->WakeUp();
    physics.SetEarlySleep(0, 0);
    EXPECT_GE(StepsUntil(engine, [&] { return Sleeping(drifting); }), 25);
}

TEST_F(PhysicsTest, ContinuousCollisionCanBeTurnedOff) {
    EXPECT_TRUE(physics.ContinuousCollision());
    physics.SetContinuousCollision(false);
    EXPECT_FALSE(physics.ContinuousCollision());
    // A thin floor and a body fast enough to cross it within one step: only continuous
    // collision stops it.
    Box(nullptr, {0, -0.05f}, {4, 0.1f}, "floor");
    Object* fast = Item(nullptr, {0, 1});
    fast->GetComponent<Rigidbody2D>()->SetVelocity({0, -150});
    engine.StepFrame(0.02);
    engine.StepFrame(0.02);
    EXPECT_LT(fast->Position().y, -0.5f);

    physics.SetContinuousCollision(true);
    fast->SetPosition({0, 1, -2});
    fast->GetComponent<Rigidbody2D>()->SetVelocity({0, -150});
    engine.StepFrame(0.02);
    engine.StepFrame(0.02);
    EXPECT_GT(fast->Position().y, 0.0f);
}

} // namespace physics_test

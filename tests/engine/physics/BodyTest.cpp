// Body settings, colliders moving between bodies, and objects moved by code.
#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct Motion {
    // Becomes the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char* name;
    BodyType type;
    float gravityScale;
    Vec2 velocity;         // set before the body exists
    float angularVelocity; // degrees per second
    // Measured in world axes, although the body sits under a turned parent.
    Vec2 moved;            // after one second
    float turned;
};

class BodyMotionTest : public PhysicsTest, public ::testing::WithParamInterface<Motion> {};

TEST_P(BodyMotionTest, MovesAsItsSettingsSay) {
    const Motion m = GetParam();
    Object* parent = engine.CreateObject("parent");
    parent->SetLocalPosition({1, 2});
    // The turned and shifted parent would expose velocity or gravity applied in local axes: a fall
    // would then drift sideways in the world.
    parent->SetLocalRotation(30);
    Object* o = engine.CreateObject("body", parent);
    auto* rb = o->AddComponent<Rigidbody2D>();
    o->AddComponent<BoxCollider2D>();
    rb->SetType(m.type);
    rb->SetGravityScale(m.gravityScale);
    // With damping, 90 degrees per second would turn the body by less than 90 degrees in the
    // second.
    rb->SetAngularDamping(0);
    rb->SetVelocity(m.velocity);
    rb->SetAngularVelocity(m.angularVelocity);
    // The body starts at world (1, 2), turned by 30. The turns end at 120 and -15 degrees, so the
    // plain difference of rotations never crosses the half-turn wrap.
    const Vec2 start = o->Position().XY();
    const float startRotation = o->Rotation();

    for (int i = 0; i < 50; ++i)
        physics.FixedStep(0.02f);

    // Semi-implicit Euler over 50 steps falls g * dt^2 * 50 * 51 / 2, a little more than g / 2.
    const Vec2 moved = o->Position().XY() - start;
    EXPECT_NEAR(moved.x, m.moved.x, 1e-3f);
    EXPECT_NEAR(moved.y, m.moved.y, 1e-3f);
    EXPECT_NEAR(o->Rotation() - startRotation, m.turned, 1e-2f);
}

// With g = 9.81 and dt = 0.02 the full fall is 9.81 * 0.0004 * 1275 = 5.0031, and half gravity
// gives half of it. The static row has a velocity too, to show that it moves nothing.
INSTANTIATE_TEST_SUITE_P(
    Settings, BodyMotionTest,
    ::testing::Values(
        Motion{"Falls", BodyType::Dynamic, 1, {}, 0, {0, -5.0031f}, 0},
        Motion{"FallsAtHalfGravity", BodyType::Dynamic, 0.5f, {}, 0, {0, -2.50155f}, 0},
        Motion{"Coasts", BodyType::Dynamic, 0, {2, -1}, 90, {2, -1}, 90},
        Motion{"KinematicIgnoresGravity", BodyType::Kinematic, 1, {1, 0}, -45, {1, 0}, -45},
        Motion{"StaticStays", BodyType::Static, 1, {1, 0}, 0, {0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AMaxSpeedCapsAFallAfterEveryStep) {
    Object* o = engine.CreateObject("body");
    auto* rb = o->AddComponent<Rigidbody2D>();
    o->AddComponent<BoxCollider2D>();
    rb->SetMaxSpeed(2);
    for (int i = 0; i < 50; ++i) {
        physics.FixedStep(0.02f);
        // Checked inside the loop, since a final reading would miss a step that went over the
        // limit; the small margin is for float rounding.
        ASSERT_LE(rb->Velocity().Length(), 2.0f + 1e-5f) << "step " << i;
    }
    // Free, it would have fallen 5; held to 2 per second it falls a little under 2, never more
    // than one step of gravity per step above it.
    const float fell = -o->Position().y;
    // Gravity adds 0.1962 per step, so ten steps pass below the limit before it takes hold; the
    // slow start costs about 0.2 of the distance.
    EXPECT_GT(fell, 1.8f);
    EXPECT_LT(fell, (2.0f + 9.81f * 0.02f) * 1.0f);
    LogCapture log;
    rb->SetMaxSpeed(-1);
    // The negative value leaves the earlier limit in force.
    EXPECT_EQ(rb->MaxSpeed(), 2.0f);
    EXPECT_TRUE(log.Contains("max speed")) << "refused and logged";
}

TEST_F(PhysicsTest, MassIsSetOrComesFromTheColliders) {
    Object* o = engine.CreateObject("body");
    auto* rb = o->AddComponent<Rigidbody2D>();
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize({1, 0.5f});
    box->SetDensity(2);
    physics.FixedStep(0.02f);
    // Auto mass is not on yet, so this 1 does not come from the box.
    EXPECT_FLOAT_EQ(rb->Mass(), 1);
    rb->SetUseAutoMass(true);
    EXPECT_FLOAT_EQ(rb->Mass(), 1); // 2 per unit area, half a unit
    // The area of 0.5 times 6 gives 3. The earlier automatic value equals the mass before the
    // switch, so this change is what proves that the collider is being used.
    box->SetDensity(6);
    physics.FixedStep(0.02f);
    EXPECT_FLOAT_EQ(rb->Mass(), 3);
    // Back to a mass set by hand, so that the 4 below is kept rather than computed from the box.
    rb->SetUseAutoMass(false);
    LogCapture log;
    rb->SetMass(-1);
    EXPECT_TRUE(log.Contains("mass must be above 0"));
    rb->SetMass(4);
    EXPECT_FLOAT_EQ(rb->Mass(), 4);
}

TEST_F(PhysicsTest, ACollidersBodyIsTheRigidbodyOnItsObjectOrElseItsOwnStaticOne) {
    Object* o = engine.CreateObject("item");
    o->SetLocalPosition({0, 3});
    auto* circle = o->AddComponent<CircleCollider2D>(); // before the body, as a template may
    auto* rb = o->AddComponent<Rigidbody2D>();
    // One body for two components: the collider added first shares the rigidbody's body instead of
    // keeping its own.
    EXPECT_EQ(physics.BodyCount(), 1);
    EXPECT_EQ(circle->AttachedRigidbody(), rb);
    Run(0.5);
    const float fallen = o->Position().y;
    // Half a second of free fall covers about 1.2, from 3 to roughly 1.8.
    EXPECT_LT(fallen, 2.0f);

    engine.Destroy(rb);
    engine.StepFrame(kFrame); // the body goes at the end of this frame
    // Read only after the frame that removes the rigidbody, as the object may still fall during
    // it.
    const float left = o->Position().y;
    Run(0.5);
    // The count is still 1 because the collider now has a static body of its own in place of the
    // rigidbody's.
    EXPECT_EQ(physics.BodyCount(), 1);
    EXPECT_TRUE(circle->HasShape());
    EXPECT_EQ(circle->AttachedRigidbody(), nullptr);
    EXPECT_EQ(o->Position().y, left) << "a static collider stays where it was left";
}

TEST_F(PhysicsTest, ObjectsMovedByCodeCarryTheirBodies) {
    Object* board = engine.CreateObject("board");
    Column(board, 0);
    Object* item = Item(board, {0, 2});
    Run(1.5);
    ASSERT_NEAR(item->Position().y, kRadius, 0.05f);
    ASSERT_TRUE(item->GetComponent<Rigidbody2D>()->IsSleeping());

    // Moving the board moves the static walls and floor; the sleeping item wakes and follows.
    board->SetLocalPosition({2, -1});
    Run(1.5);
    // The floor's centre is at local (0, -0.5), which the moved board puts at world (2, -1.5). Its
    // old place must be empty.
    EXPECT_EQ(physics.OverlapPoint({2, -1.5f}), floor->GetComponent<Collider2D>());
    EXPECT_EQ(physics.OverlapPoint({0, -0.5f}), nullptr);
    EXPECT_NEAR(item->Position().x, 2, 0.02f);
    EXPECT_NEAR(item->Position().y, kRadius - 1, 0.05f);
    // The local height is as before the move: the item came to rest on the same floor.
    EXPECT_NEAR(item->LocalPosition().y, kRadius, 0.05f);

    // A larger item no longer fits the column when its object grows.
    item->SetLocalScale({1.5f, 1.5f, 1});
    Run(0.1);
    const Vec2 c = item->Position().XY();
    // The grown circle has 1.5 times the radius, so a point 1.3 radii up is inside it but would be
    // outside the old shape. This holds wherever the walls have pushed the item.
    EXPECT_EQ(physics.OverlapPoint(c + Vec2{0, 1.3f * kRadius}), item->GetComponent<Collider2D>());
}

TEST_F(PhysicsTest, GravityIsTheWorldsAndWakesSleepers) {
    EXPECT_EQ(physics.Gravity(), (Vec2{0, -9.81f}));
    Column(nullptr, 0);
    Object* item = Item(nullptr, {0, 1});
    Run(1.5);
    ASSERT_TRUE(item->GetComponent<Rigidbody2D>()->IsSleeping());
    // Gravity now points up; a sleeper that was not woken would stay at about 0.33 instead of
    // rising past 1.
    physics.SetGravity({0, 9.81f});
    Run(0.5);
    EXPECT_GT(item->Position().y, 1.0f);
}

TEST(PhysicsInstall, ComponentsEnabledBeforeTheWorldGetBodiesAndLoseThemWithIt) {
    Engine engine;
    Object* o = engine.CreateObject("item");
    auto* rb = o->AddComponent<Rigidbody2D>();
    auto* circle = o->AddComponent<CircleCollider2D>();
    engine.StepFrame(0.1);
    EXPECT_FALSE(rb->HasBody());
    {
        // The world picks up components that were enabled before it existed; the rigidbody and the
        // circle again share one body.
        PhysicsWorld physics(engine);
        EXPECT_EQ(PhysicsWorld::Current(), &physics);
        EXPECT_EQ(physics.BodyCount(), 1);
        EXPECT_TRUE(circle->HasShape());
        engine.StepFrame(0.1);
        EXPECT_LT(o->Position().y, 0.0f);
        LogCapture log;
        // A second world for the same engine is refused and the first stays in charge. Both end
        // with this scope, the second one first, while the engine outlives them.
        PhysicsWorld second(engine);
        EXPECT_TRUE(log.Contains("has a physics world already"));
        EXPECT_EQ(PhysicsWorld::Of(engine), &physics);
    }
    EXPECT_EQ(PhysicsWorld::Of(engine), nullptr);
    EXPECT_FALSE(rb->HasBody());
    EXPECT_FALSE(circle->HasShape());
    const float y = o->Position().y;
    engine.StepFrame(0.1);
    // Without a world the engine still steps, but nothing moves the object.
    EXPECT_EQ(o->Position().y, y);
}

} // namespace
} // namespace physics_test

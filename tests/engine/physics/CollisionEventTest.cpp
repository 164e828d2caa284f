// Collision-enter events: one per contact start, delivered after the step to both objects,
// dropped when an object is on its way out; hooks may destroy and hide freely.
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class CollisionEventTest : public PhysicsTest {
protected:
    void SetUp() override { floor = Box(nullptr, {0, -0.5f}, {8, 1}, "floor"); }

    CollisionProbe* Dropped(const char* name, Vec2 at) {
        Object* o = Item(nullptr, at, name);
        return o->AddComponent<CollisionProbe>();
    }
};

TEST_F(CollisionEventTest, OneEventPerContactStartDeliveredAfterTheStep) {
    CollisionProbe* ground = floor->AddComponent<CollisionProbe>();
    CollisionProbe* item = Dropped("item", {0, 1.5f});
    int bodiesInHook = 0;
    item->onCollision = [&](CollisionProbe& self, const Collision&) {
        // Bodies may be made here: the world is not stepping.
        Object* spare = engine.CreateObject("spare");
        spare->SetLocalPosition({3, 3});
        spare->AddComponent<CircleCollider2D>();
        bodiesInHook = physics.BodyCount();
        self.onCollision = nullptr;
    };
    Run(2.0);

    ASSERT_EQ(item->heard.size(), 1u);
    ASSERT_EQ(ground->heard.size(), 1u);
    const auto& mine = item->heard[0];
    EXPECT_EQ(mine.collision.other, floor);
    EXPECT_EQ(ground->heard[0].collision.other, &item->Owner());
    EXPECT_FALSE(mine.duringStep);
    EXPECT_FALSE(ground->heard[0].duringStep);
    EXPECT_EQ(bodiesInHook, 3);
    // The item's own position is already the one after the step that made the contact.
    EXPECT_NEAR(mine.ownPosition.y, kRadius, 0.05f);
    EXPECT_NEAR(mine.collision.point.y, 0, 0.05f);
    // Falling about 1.2 units: it hits at some 4.8 units a second, downwards relative to the floor.
    EXPECT_LT(mine.collision.relativeVelocity.y, -4.0f);
    EXPECT_FLOAT_EQ(ground->heard[0].collision.relativeVelocity.y,
                    -mine.collision.relativeVelocity.y);

    // Lifted by code, it lands again: a new contact start.
    item->Owner().SetPosition({0, 1.5f, -2});
    Run(2.0);
    EXPECT_EQ(item->heard.size(), 2u);
    EXPECT_EQ(ground->heard.size(), 2u);
}

TEST_F(CollisionEventTest, EventsOfAnObjectDestroyedByAnEarlierHookAreDropped) {
    CollisionProbe* ground = floor->AddComponent<CollisionProbe>();
    // Two items land in the same step; whichever hears it first destroys the other.
    CollisionProbe* a = Dropped("a", {-1, 1.5f});
    CollisionProbe* b = Dropped("b", {1, 1.5f});
    const Ref<Object> refA = &a->Owner(), refB = &b->Owner();
    std::size_t heardA = 0, heardB = 0;
    a->onCollision = [&](CollisionProbe& self, const Collision&) {
        heardA = self.heard.size();
        refB->Destroy();
    };
    b->onCollision = [&](CollisionProbe& self, const Collision&) {
        heardB = self.heard.size();
        refA->Destroy();
    };
    Run(2.0);

    EXPECT_EQ(heardA + heardB, 1u);
    ASSERT_EQ(ground->heard.size(), 1u);
    const Ref<Object> survivor = heardA ? refA : refB;
    const Ref<Object> destroyed = heardA ? refB : refA;
    EXPECT_EQ(destroyed, nullptr);
    EXPECT_NE(survivor, nullptr);
    EXPECT_EQ(ground->heard[0].collision.other, survivor);
    EXPECT_EQ(physics.BodyCount(), 2); // the floor and the survivor
}

TEST_F(CollisionEventTest, DestroyingAndHidingInsideAHookIsSafe) {
    CollisionProbe* doomed = Dropped("doomed", {0, 1});
    doomed->onCollision = [&](CollisionProbe& self, const Collision& c) {
        c.other->SetActive(false); // the floor goes at once
        self.Owner().Destroy();
        self.Owner().Destroy(); // twice is harmless
    };
    CollisionProbe* ground = floor->AddComponent<CollisionProbe>();
    Run(0.75);
    EXPECT_EQ(physics.BodyCount(), 0);
    EXPECT_EQ(engine.FindObject("doomed"), nullptr);
    EXPECT_LE(ground->heard.size(), 1u); // it may have heard the landing before it was hidden

    // With the floor hidden, a later item falls through where it was; shown again, it holds.
    Object* late = Item(nullptr, {0, 1}, "late");
    Run(0.75);
    EXPECT_LT(late->Position().y, -1.0f);
    late->SetPosition({0, 1, -2});
    floor->SetActive(true);
    Run(1.5);
    EXPECT_NEAR(late->Position().y, kRadius, 0.05f);
}

} // namespace
} // namespace physics_test

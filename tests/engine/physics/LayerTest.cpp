// Collision layers: shapes meet only when the world lets their layers collide; the rule is one
// for the pair, and changes of it or of a shape's layer reach shapes already in the world.
#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

constexpr float kShelfTop = 2.0f;

class LayerTest : public PhysicsTest {
protected:
    void SetUp() override {
        floor = Box(nullptr, {0, -0.5f}, {8, 1}, "floor");
        shelf = Box(nullptr, {0, kShelfTop - 0.25f}, {2, 0.5f}, "shelf");
        item = Item(nullptr, {0, kShelfTop + 1.5f});
        probe = item->AddComponent<CollisionProbe>();
    }

    bool RestsOnShelf() const {
        return std::fabs(item->Position().y - (kShelfTop + kRadius)) < 0.05f;
    }
    bool RestsOnFloor() const { return std::fabs(item->Position().y - kRadius) < 0.05f; }
    bool Heard(const Object* other) const {
        for (const auto& h : probe->heard)
            if (h.collision.other == other) return true;
        return false;
    }
    Collider2D& Shape(Object* o) { return *o->GetComponent<Collider2D>(); }

    Object* shelf = nullptr;
    Object* item = nullptr;
    CollisionProbe* probe = nullptr;
};

struct LayerCase {
    const char* name;
    int shelfLayer, itemLayer;
    int ruleA, ruleB; // the pair told not to collide; -1 for none
    bool stops;
};

class LayerPairTest : public LayerTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerPairTest, AShapeFallsThroughOnlyWhatItsLayerDoesNotCollideWith) {
    const LayerCase c = GetParam();
    if (c.ruleA >= 0) physics.SetLayersCollide(c.ruleA, c.ruleB, false);
    EXPECT_EQ(physics.LayersCollide(c.shelfLayer, c.itemLayer), c.stops);
    EXPECT_EQ(physics.LayersCollide(c.itemLayer, c.shelfLayer), c.stops);
    Shape(shelf).SetLayer(c.shelfLayer);
    Shape(item).SetLayer(c.itemLayer);

    Run(2.0);

    EXPECT_EQ(RestsOnShelf(), c.stops) << item->Position().y;
    EXPECT_EQ(RestsOnFloor(), !c.stops) << item->Position().y;
    EXPECT_EQ(Heard(shelf), c.stops);
    EXPECT_EQ(Heard(floor), !c.stops); // the floor's layer 0 collides with both
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, LayerPairTest,
    ::testing::Values(LayerCase{"NoRule", 1, 2, -1, -1, true},
                      LayerCase{"SameLayerStillCollides", 1, 1, 1, 2, true},
                      LayerCase{"RuleStopsTheFirstOnTheSecond", 1, 2, 1, 2, false},
                      LayerCase{"RuleStopsTheSecondOnTheFirst", 2, 1, 1, 2, false},
                      LayerCase{"RuleGivenTheOtherWayRound", 1, 2, 2, 1, false},
                      LayerCase{"OtherLayersUntouched", 1, 3, 1, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerTest, ChangesReachShapesAlreadyInTheWorld) {
    physics.SetLayersCollide(1, 2, false);
    Shape(shelf).SetLayer(1);
    Shape(item).SetLayer(1);
    Run(1.5);
    ASSERT_TRUE(RestsOnShelf());
    const std::size_t heard = probe->heard.size();

    // Moved to a layer the shelf's does not collide with, the resting item drops through.
    Shape(item).SetLayer(2);
    Run(1.5);
    EXPECT_TRUE(RestsOnFloor());

    // Allowed again while it falls towards the shelf once more: it lands there, with an event.
    item->SetPosition({0, kShelfTop + 1.5f, -2});
    Run(0.1);
    physics.SetLayersCollide(2, 1, true);
    Run(1.5);
    EXPECT_TRUE(RestsOnShelf());
    EXPECT_TRUE(Heard(shelf));

    // Forbidden while resting: it parts at once. A rebuilt shape keeps its layer.
    physics.SetLayersCollide(1, 2, false);
    Shape(item).SetSensor(true);
    Shape(item).SetSensor(false);
    Run(1.5);
    EXPECT_TRUE(RestsOnFloor());
    EXPECT_EQ(Shape(item).Layer(), 2);
    EXPECT_GT(probe->heard.size(), heard);
}

TEST_F(LayerTest, OverlappingShapesOnSeparateLayersMakeNoContact) {
    Shape(shelf).SetLayer(1);
    Shape(item).SetLayer(2);
    item->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    item->SetPosition({0, kShelfTop - 0.25f, -2}); // inside the shelf
    Run(0.1);
    EXPECT_EQ(physics.ContactCount(), 1); // the shelf and the item, pushing apart

    physics.SetLayersCollide(1, 2, false);
    item->SetPosition({0.5f, kShelfTop - 0.25f, -2});
    Run(0.1);
    EXPECT_EQ(physics.ContactCount(), 0);
}

TEST_F(LayerTest, LayersOutOfRangeAreRefused) {
    LogCapture log;
    Shape(item).SetLayer(3);
    Shape(item).SetLayer(-1);
    Shape(item).SetLayer(Collider2D::kLayerCount);
    EXPECT_EQ(Shape(item).Layer(), 3);
    EXPECT_EQ(log.Count("layer must be 0 to 15"), 2);

    physics.SetLayersCollide(3, Collider2D::kLayerCount, false);
    physics.SetLayersCollide(-1, 3, false);
    EXPECT_EQ(log.Count("layers are 0 to 15"), 2);
    EXPECT_FALSE(physics.LayersCollide(3, Collider2D::kLayerCount));
    for (int other = 0; other < Collider2D::kLayerCount; ++other)
        EXPECT_TRUE(physics.LayersCollide(3, other)) << other;
}

} // namespace
} // namespace physics_test

// The pointer test: the collider under a world point, none in the gaps.
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, PointQueryHitsTheItemUnderThePointAndNothingInTheGaps) {
    Object* board = engine.CreateObject("board");
    // Shifting the board keeps world and local positions apart, so a query that mixed them up
    // would miss.
    board->SetLocalPosition({0.4f, -2.5f});
    const float x = 0.68f;
    Column(board, x);
    std::vector<Object*> items;
    for (int j = 0; j < 7; ++j)
        items.push_back(Item(board, {x, SpawnHeight(j)}));
    Run(4.0);

    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const Vec2 c = items[k]->Position().XY();
        Collider2D* mine = items[k]->GetComponent<Collider2D>();
        // The diagonal offset is about 0.85 radii long, so all three points lie inside the circle.
        for (Vec2 d : {Vec2{0, 0}, Vec2{0.8f * kRadius, 0}, Vec2{-0.6f * kRadius, 0.6f * kRadius}})
            EXPECT_EQ(physics.OverlapPoint(c + d), mine);
        // Beside the point where two items touch, outside both circles.
        EXPECT_EQ(physics.OverlapPoint(c + Vec2{0.75f * kRadius, kRadius}), nullptr);
        // The offset is 1.25 radii long, by 0.75 and 1 as sides, and still short of the column
        // wall.
        EXPECT_EQ(physics.OverlapPoint(c + Vec2{-0.75f * kRadius, -kRadius}), nullptr);
    }
    EXPECT_EQ(physics.OverlapPoint(board->TransformPoint({x, -0.5f})),
              floor->GetComponent<Collider2D>());
    EXPECT_EQ(physics.OverlapPoint(items[6]->Position().XY() + Vec2{0, 1}), nullptr);
    // A point that is not a number hits nothing.
    EXPECT_EQ(physics.OverlapPoint({NAN, 0}), nullptr);
}

// The lower z wins, and at equal z the collider made first. The back square is the oldest of the
// three, which shows that depth counts before age.
TEST_F(PhysicsTest, OverlappingCollidersGoByDepthThenByAge) {
    auto square = [&](const char* name, float z) {
        Object* o = engine.CreateObject(name);
        o->SetLocalPosition({0, 0, z});
        return o->AddComponent<BoxCollider2D>();
    };
    Collider2D* back = square("back", 0);
    Collider2D* older = square("older", -1);
    Collider2D* newer = square("newer", -1);
    EXPECT_EQ(physics.OverlapPoint({0.2f, 0.2f}), older);
    // Hiding the object and, below, disabling just the collider both take effect on the next
    // query, with no step between.
    older->Owner().SetActive(false);
    EXPECT_EQ(physics.OverlapPoint({0.2f, 0.2f}), newer);
    newer->SetEnabled(false);
    EXPECT_EQ(physics.OverlapPoint({0.2f, 0.2f}), back);
}

} // namespace
} // namespace physics_test

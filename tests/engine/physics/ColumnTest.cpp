// Items dropped into a column fall, stack in drop order and rest on their cells; hiding one
// lets the items above fall, showing it puts it back into the simulation.
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct BoardPlacement {
    const char* name;
    Vec2 position;
    float scale;
};

class ColumnStackTest : public PhysicsTest, public ::testing::WithParamInterface<BoardPlacement> {};

TEST_P(ColumnStackTest, SevenItemsRestStackedInDropOrder) {
    const BoardPlacement placement = GetParam();
    Object* board = engine.CreateObject("board");
    board->SetLocalPosition(placement.position);
    board->SetLocalScale({placement.scale, placement.scale, 1});
    const float x = -1.33f;
    Column(board, x);
    std::vector<Object*> items;
    for (int j = 0; j < 7; ++j)
        items.push_back(Item(board, {x, SpawnHeight(j)}));

    Run(4.0);

    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const Vec3 local = items[k]->LocalPosition();
        EXPECT_NEAR(local.x, x, 0.02f);
        // Resting contacts overlap by about a hundredth each, so the top sinks a little.
        EXPECT_NEAR(local.y, RestHeight(k), 0.1f);
        EXPECT_FLOAT_EQ(local.z, -2); // physics leaves depth alone
        if (k > 0) {
            EXPECT_GT(local.y, items[k - 1]->LocalPosition().y + 1.8f * kRadius);
        }
        EXPECT_TRUE(items[k]->GetComponent<Rigidbody2D>()->IsSleeping());
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, ColumnStackTest,
                         ::testing::Values(BoardPlacement{"AtTheOrigin", {0, 0}, 1},
                                           BoardPlacement{"MovedAndScaled", {0.5f, -3}, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

/// Local positions of a column of items after a second and a half, and the collisions heard.
std::vector<float> DropColumn() {
    Engine engine;
    PhysicsWorld physics(engine);
    Object* floor = engine.CreateObject("floor");
    floor->SetLocalPosition({0, -0.5f});
    floor->AddComponent<BoxCollider2D>()->SetSize({3, 1});
    std::vector<CollisionProbe*> probes;
    std::vector<Object*> items;
    for (int j = 0; j < 7; ++j) {
        Object* o = engine.CreateObject("item");
        // Slightly off the column so that the stack leans and rolls.
        o->SetLocalPosition({0.02f * static_cast<float>(j % 3), SpawnHeight(j)});
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(kRadius);
        probes.push_back(o->AddComponent<CollisionProbe>());
        items.push_back(o);
    }
    for (int i = 0; i < 90; ++i)
        engine.StepFrame(kFrame);
    std::vector<float> out;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Vec3 p = items[k]->Position();
        out.insert(out.end(),
                   {p.x, p.y, items[k]->Rotation(), static_cast<float>(probes[k]->heard.size())});
    }
    return out;
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameResults) {
    const std::vector<float> first = DropColumn();
    const std::vector<float> second = DropColumn();
    EXPECT_EQ(first, second); // bit for bit
}

TEST_F(PhysicsTest, HidingAnItemRemovesItsBodyAndShowingRestoresIt) {
    Column(nullptr, 0);
    std::vector<Object*> items;
    for (int j = 0; j < 3; ++j)
        items.push_back(Item(nullptr, {0, SpawnHeight(j)}));
    Run(2.0);
    const int bodies = physics.BodyCount();
    const Vec2 middle = items[1]->Position().XY();
    ASSERT_EQ(physics.OverlapPoint(middle), items[1]->GetComponent<Collider2D>());

    items[1]->SetActive(false);
    EXPECT_EQ(physics.BodyCount(), bodies - 1);
    EXPECT_EQ(physics.OverlapPoint(middle), nullptr);
    EXPECT_FALSE(items[1]->GetComponent<Rigidbody2D>()->HasBody());
    Run(1.5);
    EXPECT_NEAR(items[2]->Position().y, RestHeight(1), 0.05f); // fell into the gap
    EXPECT_EQ(items[1]->Position().XY(), middle);              // a hidden item stays put

    // Moved while hidden, then shown: the body starts where the object is.
    items[1]->SetPosition({0, 5, -2});
    items[1]->SetActive(true);
    EXPECT_EQ(physics.BodyCount(), bodies);
    EXPECT_EQ(physics.OverlapPoint({0, 5}), items[1]->GetComponent<Collider2D>());
    Run(2.0);
    EXPECT_NEAR(items[1]->Position().y, RestHeight(2), 0.05f);
    EXPECT_NEAR(items[2]->Position().y, RestHeight(1), 0.05f);
}

} // namespace
} // namespace physics_test

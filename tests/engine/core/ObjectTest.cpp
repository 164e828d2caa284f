/*
 * Checks the object tree: how placement composes from parent to child, how world values turn back
 * into local ones, and how reparenting and search by name behave. Objects are created through a
 * local Engine and used by plain pointer, so the engine must outlive each use of them. Chain is
 * the shared setup for the two placement tests.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"

#include <cmath>
#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(Vec2 v, Vec2 expected, const char* what) {
    EXPECT_NEAR(v.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(v.y, expected.y, 1e-4f) << what;
}

/// A parent at (10, 0), turned a quarter counter-clockwise and doubled; a child one unit along
/// the parent's x, which points up in the world.
struct Chain {
    // Must stay declared before the two pointers: members initialize in declaration order, and
    // both initializers call the engine.
    Engine engine;
    Object* parent = engine.CreateObject("parent");
    Object* child = engine.CreateObject("child", parent);
    Chain() {
        parent->SetLocalPosition({10, 0, 1});
        parent->SetLocalRotation(90);
        parent->SetLocalScale({2, 2, 1});
        child->SetLocalPosition({1, 0, 0.5f});
    }
};

TEST(Object, PlacementComposesDownTheTreeAndInvertsBack) {
    Chain c;
    // The child's (1, 0) is doubled to (2, 0), turned to (0, 2), then moved by (10, 0) to give
    // (10, 2).
    ExpectNear(c.child->Position().XY(), {10, 2}, "child position");
    EXPECT_FLOAT_EQ(c.child->Position().z, 1.5f);
    EXPECT_FLOAT_EQ(c.child->Rotation(), 90);
    EXPECT_FLOAT_EQ(c.child->LossyScale().x, 2);
    // The point is (1, 1) in the parent's space: doubled to (2, 2), turned to (-2, 2), moved to
    // (8, 2).
    ExpectNear(c.child->TransformPoint({0, 1}), {8, 2}, "the child's y points left, doubled");
    for (const Vec2 p : {Vec2{0, 0}, Vec2{3, -4}, Vec2{-0.5f, 7}})
        ExpectNear(c.child->InverseTransformPoint(c.child->TransformPoint(p)), p, "round trip");
}

TEST(Object, AWorldPositionIsReachedUnderATurnedScaledParent) {
    Chain c;
    c.child->SetPosition({0, 0, 0});
    ExpectNear(c.child->Position().XY(), {0, 0}, "world position set");
    EXPECT_FLOAT_EQ(c.child->Position().z, 0);
    // Undoing the parent in reverse order: (0, 0) less (10, 0) is (-10, 0), turned back it is (0,
    // 10), and halved (0, 5).
    ExpectNear(c.child->LocalPosition().XY(), {0, 5}, "in the parent's units");
    c.child->SetRotation(30);
    EXPECT_FLOAT_EQ(c.child->Rotation(), 30);
    // The local angle is the world angle less the parent's: 30 - 90 = -60.
    EXPECT_FLOAT_EQ(c.child->LocalRotation(), -60);
}

TEST(Object, ReparentingThatWouldMakeACycleIsRefused) {
    Engine engine;
    Object* a = engine.CreateObject("a");
    Object* b = engine.CreateObject("b", a);
    Object* c = engine.CreateObject("c", b);
    // Three ways to close a loop: an object under itself, under its grandchild and under its
    // child. Each call must leave the existing links as they were.
    c->SetParent(c);
    a->SetParent(c);
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
    EXPECT_EQ(c->Parent(), b);
    EXPECT_EQ(a->FindChild("c"), c);
}

TEST(Object, AFlatParentNeitherBreaksPlacementNorTheReparentedScale) {
    Engine engine;
    Object* flat = engine.CreateObject("flat");
    // A zero x scale has no inverse, so a plain division by it would give infinity or NaN.
    flat->SetLocalScale({0, 1, 1});
    Object* item = engine.CreateObject("item");
    item->SetLocalScale({3, 3, 1});
    const Vec2 inside = flat->InverseTransformPoint({5, 5});
    EXPECT_TRUE(std::isfinite(inside.x) && std::isfinite(inside.y));
    item->SetParent(flat, true);
    const Vec3 s = item->LocalScale();
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
    // In y the scale divides normally, 3 / 1 = 3; in x it would be 3 / 0, so there only a finite
    // result is asked for.
    EXPECT_FLOAT_EQ(s.y, 3);
}

TEST(Object, FindChildSearchesDepthFirstInChildOrder) {
    Engine engine;
    Object* root = engine.CreateObject("root");
    Object* first = engine.CreateObject("first", root);
    Object* deep = engine.CreateObject("target", first);
    engine.CreateObject("target", root); // a later sibling of the first
    // A breadth-first search would return the sibling directly under the root instead of this
    // deeper one.
    EXPECT_EQ(root->FindChild("target"), deep);
    EXPECT_EQ(root->FindChild("root"), nullptr) << "descendants only";
    EXPECT_EQ(root->FindChild("none"), nullptr);
}

} // namespace
} // namespace engine

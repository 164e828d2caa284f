// What the engine keeps instead of recomputing or searching: world placements, the active state
// down the tree, the per-frame list and the components by type. Each must follow every change.
#include "engine/core/Engine.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The world placement walked up from the local values, as a reference.
struct Placement {
    float x, y, z, rotation, sx, sy;
};

// Resolves the parent first, then scales the local offset by the parent's scale, turns it and adds
// the parent's position. With the parent at (2, -1) turned by 90 and a local offset of (0, 1), the
// result is (2 - 1, -1 + 0) = (1, -1). Depth and angles add up, scales multiply per axis. Nothing
// is stored, so the answer cannot be out of date.
Placement Walk(const Object& o) {
    if (!o.Parent()) {
        const Vec3 p = o.LocalPosition(), s = o.LocalScale();
        return {p.x, p.y, p.z, o.LocalRotation(), s.x, s.y};
    }
    const Placement up = Walk(*o.Parent());
    const float r = up.rotation * kDegToRad;
    const Vec3 p = o.LocalPosition(), s = o.LocalScale();
    const float lx = p.x * up.sx, ly = p.y * up.sy;
    return {up.x + std::cos(r) * lx - std::sin(r) * ly,
            up.y + std::sin(r) * lx + std::cos(r) * ly,
            up.z + p.z,
            up.rotation + o.LocalRotation(),
            up.sx * s.x,
            up.sy * s.y};
}

// Compares the engine's stored placement with the walked one. The text names the move in a failure
// message, since the same checks run for all of them.
void ExpectPlacedAsWalked(const Object& o, const std::string& after) {
    const Placement want = Walk(o);
    const Vec3 p = o.Position(), s = o.LossyScale();
    EXPECT_NEAR(p.x, want.x, 1e-4) << after;
    EXPECT_NEAR(p.y, want.y, 1e-4) << after;
    EXPECT_NEAR(p.z, want.z, 1e-4) << after;
    EXPECT_NEAR(o.Rotation(), want.rotation, 1e-3) << after;
    EXPECT_NEAR(s.x, want.sx, 1e-5) << after;
    EXPECT_NEAR(s.y, want.sy, 1e-5) << after;
    // The local origin must land on the object's own position, which checks point transformation
    // against the same reference.
    const Vec2 probe = o.TransformPoint({0, 0});
    EXPECT_NEAR(probe.x, want.x, 1e-4) << after;
    EXPECT_NEAR(probe.y, want.y, 1e-4) << after;
}

TEST(SceneIndex, AKeptWorldPlacementFollowsEveryMoveUpTheTree) {
    Engine engine;
    Object* top = engine.CreateObject("top");
    Object* mid = engine.CreateObject("mid", top);
    // A chain of three, so a change at the top has to pass through mid to reach leaf.
    Object* leaf = engine.CreateObject("leaf", mid);
    Object* other = engine.CreateObject("other");
    other->SetLocalPosition({-3, 4, 1});
    other->SetLocalRotation(30);
    leaf->SetLocalPosition({1, 2, 0.5f});
    mid->SetLocalPosition({0, 1, -1});

    // The moves build on one another, so their order matters. Once mid hangs under other, moving
    // other must carry the leaf along; back under top, turning top must do so again, which shows
    // that the links follow each change of parent.
    const std::vector<std::pair<std::string, std::function<void()>>> moves = {
        {"top moves",
         [&] {
             top->SetLocalPosition({2, -1, 3});
         }},
        {"top turns", [&] { top->SetLocalRotation(90); }},
        {"mid scales",
         [&] {
             mid->SetLocalScale({2, 0.5f, 1});
         }},
        {"mid placed in world",
         [&] {
             mid->SetPosition({7, 7, 0});
         }},
        {"mid turned in world", [&] { mid->SetRotation(-45); }},
        {"leaf moves",
         [&] {
             leaf->SetLocalPosition({-1, 0, 0});
         }},
        {"mid under other, kept", [&] { mid->SetParent(other, true); }},
        {"other moves",
         [&] {
             other->SetLocalPosition({0, 0, 0});
         }},
        {"mid to the root, local", [&] { mid->SetParent(nullptr, false); }},
        {"mid back under top", [&] { mid->SetParent(top, false); }},
        {"top turns again", [&] { top->SetLocalRotation(10); }},
    };
    for (const auto& [what, move] : moves) {
        ExpectPlacedAsWalked(*leaf, "before: " + what); // read, so the kept values are fresh
        move();
        // The leaf is read before mid, so it has to notice a change further up by itself and
        // cannot profit from mid having been refreshed by an earlier read.
        ExpectPlacedAsWalked(*leaf, what);
        ExpectPlacedAsWalked(*mid, what);
    }
}

TEST(SceneIndex, ActiveInHierarchyFollowsShowingAndReparenting) {
    Engine engine;
    Object* a = engine.CreateObject("a");
    Object* b = engine.CreateObject("b", a);
    Object* c = engine.CreateObject("c", b);
    Object* hidden = engine.CreateObject("hidden");
    hidden->SetActive(false);
    Object* born = engine.CreateObject("born", hidden);
    EXPECT_FALSE(born->ActiveInHierarchy()) << "created under a hidden parent";

    struct Step {
        std::string what;
        std::function<void()> change;
        // The expected answers for the objects b and c after the change.
        bool b, c;
    };
    // Each step starts from the state the previous one left. When a is shown again, b returns but
    // c does not, because c's own flag was switched off in between. Moving b under the hidden
    // object hides both although their own flags are on.
    const std::vector<Step> steps = {
        {"a hidden", [&] { a->SetActive(false); }, false, false},
        {"c hidden too", [&] { c->SetActive(false); }, false, false},
        {"a shown: c stays hidden itself", [&] { a->SetActive(true); }, true, false},
        {"c shown", [&] { c->SetActive(true); }, true, true},
        {"b under the hidden one", [&] { b->SetParent(hidden); }, false, false},
        {"hidden shown", [&] { hidden->SetActive(true); }, true, true},
        {"hidden hidden again", [&] { hidden->SetActive(false); }, false, false},
        {"b back to the root", [&] { b->SetParent(nullptr); }, true, true},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(b->ActiveInHierarchy(), s.b) << s.what;
        EXPECT_EQ(c->ActiveInHierarchy(), s.c) << s.what;
    }
}

// Null except while the frame order test runs, so Ticking components in other tests record
// nothing.
std::vector<std::string>* g_calls = nullptr;

class Ticking : public Component {
public:
    explicit Ticking(std::string tag, int order = 0) : tag(std::move(tag)), order(order) {}
    int ExecutionOrder() const override { return order; }
    std::string tag;
    int order;

protected:
    void OnFrame() override {
        if (g_calls) g_calls->push_back(tag);
    }
};
// Its per-frame hook is its base's: it must still be called.
class TickingToo : public Ticking {
public:
    using Ticking::Ticking;
};
// Overrides no hook at all, so it must leave no trace among the per-frame calls while still being
// found by type.
class Quiet : public Component {};
// An interface beside Component, reached by a cross cast.
struct Marked {
    virtual ~Marked() = default;
    virtual int Mark() const = 0;
};
// Can be found as Quiet, as Component and as Marked, the last of which is no Component itself.
class QuietMarked : public Quiet, public Marked {
public:
    int Mark() const override { return 7; }
};

TEST(SceneIndex, PerFrameCallsKeepExecutionOrderAcrossTypes) {
    std::vector<std::string> calls;
    g_calls = &calls;
    {
        // The inner scope ends the engine before the pointer to calls is cleared and before calls
        // itself goes away.
        Engine engine;
        Object* o = engine.CreateObject("o");
        o->AddComponent<Quiet>();
        // Added in the order 5, 0, -5 with both types mixed, so neither the order of adding nor
        // grouping by type could produce the expected list.
        o->AddComponent<TickingToo>("derived late", 5);
        o->AddComponent<Ticking>("base", 0);
        o->AddComponent<Quiet>();
        o->AddComponent<TickingToo>("derived early", -5);
        engine.StepFrame(1.0 / 60); // first frames
        engine.StepFrame(1.0 / 60);
        // Two steps give two equal rounds: a component gets its frame call in the same step as its
        // first-frame call.
        EXPECT_EQ(calls, (std::vector<std::string>{"derived early", "base", "derived late",
                                                   "derived early", "base", "derived late"}));
    }
    g_calls = nullptr;
}

TEST(SceneIndex, LookupsByTypeAnswerAsASearchWould) {
    Engine engine;
    Object* first = engine.CreateObject("first");
    Object* second = engine.CreateObject("second");
    // Added before all the others but with order 1, so searches across the engine list it last,
    // while a search on its own object finds it first.
    auto* late = second->AddComponent<TickingToo>("late", 1);
    auto* quiet = first->AddComponent<Quiet>();
    auto* base = first->AddComponent<Ticking>("base", 0);
    auto* derived = second->AddComponent<TickingToo>("derived", 0);
    auto* marked = second->AddComponent<QuietMarked>();
    auto* hiddenTick = engine.CreateObject("hidden")->AddComponent<Ticking>("hidden");
    hiddenTick->Owner().SetActive(false);

    // Asked twice: the first answer is remembered per type, the second must agree.
    for (int round = 0; round < 2; ++round) {
        // Sorted by execution order and, where that is equal, by age: base and derived both have 0
        // and base is older, then late with 1. TickingToo counts as Ticking.
        EXPECT_EQ(engine.FindAll<Ticking>(), (std::vector<Ticking*>{base, derived, late}));
        EXPECT_EQ(engine.FindAll<Ticking>(true),
                  (std::vector<Ticking*>{base, derived, hiddenTick, late}));
        EXPECT_EQ(engine.FindFirst<TickingToo>(), derived);
        EXPECT_EQ(engine.FindAll<Quiet>(), (std::vector<Quiet*>{quiet, marked}));
        // Late, quiet, base, derived and marked; the hidden one is left out.
        EXPECT_EQ(engine.FindAll<Component>().size(), 5u);
        EXPECT_EQ(second->GetComponent<Ticking>(), late) << "the first of the object's that is one";
        EXPECT_EQ(second->GetComponent<Quiet>(), marked);
        // A base object does not answer to the derived type.
        EXPECT_EQ(first->GetComponent<TickingToo>(), nullptr);
        ASSERT_NE(second->GetComponent<Marked>(), nullptr);
        EXPECT_EQ(second->GetComponent<Marked>()->Mark(), 7);
        EXPECT_EQ(engine.FindAll<Marked>().size(), 1u);
        // Within one object the order of adding counts, not the execution order, so late comes
        // before derived here.
        EXPECT_EQ(second->GetComponents<Ticking>(), (std::vector<Ticking*>{late, derived}));
    }
    // Destroys the whole object, and late and marked go with it. That leaves base and quiet, both
    // on the first object.
    derived->Owner().Destroy();
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(engine.FindAll<Ticking>(), (std::vector<Ticking*>{base}));
    EXPECT_EQ(engine.FindFirst<Marked>(), nullptr);
    // A type pruned at one flush is pruned again at a later one (a stale entry would be read
    // after it is freed, by the lookups and the frame pass).
    engine.Destroy(base);
    engine.StepFrame(1.0 / 60);
    // The further step runs the frame pass once more after base has been freed, which would touch
    // any entry left behind. Quiet stays, since a single component was destroyed and not its
    // object.
    engine.StepFrame(1.0 / 60);
    EXPECT_TRUE(engine.FindAll<Ticking>().empty());
    EXPECT_EQ(engine.FindAll<Quiet>(), (std::vector<Quiet*>{quiet}));
}

} // namespace

/*
 * Checks when the engine calls the hooks of components and how long objects and their handles
 * live. Probes write each hook, with the frame count at that moment, into a list shared through
 * g_events, and most tests compare that whole list, so a missing, extra or misplaced call fails.
 * The count is 0 until the first step and goes up before the hooks of a frame run. Changes made
 * between frames therefore carry the number of the last frame.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Where probes write; set only while a LifecycleTest is running.
std::vector<std::string>* g_events = nullptr;

// Logs each hook as tag.hook@frame, for example "a.first@1". The two callbacks run after their log
// entry, so whatever they cause comes later in the list.
class Probe : public Component {
public:
    explicit Probe(std::string tag, int order = 0) : _tag(std::move(tag)), _order(order) {}
    int ExecutionOrder() const override { return _order; }
    std::function<void(Probe&)> onFirstFrame, onFrame;

protected:
    void Log(const std::string& what) {
        if (!g_events) return; // the fixture is gone while the engine tears down
        g_events->push_back(_tag + "." + what + "@" + std::to_string(Host().FrameCount()));
    }
    void OnCreate() override { Log("create"); }
    void OnEnable() override { Log("enable"); }
    void OnFirstFrame() override {
        Log("first");
        if (onFirstFrame) onFirstFrame(*this);
    }
    void OnFrame() override {
        Log("frame");
        if (onFrame) onFrame(*this);
    }
    void OnDisable() override { Log("disable"); }
    void OnDestroy() override { Log("destroy"); }

private:
    std::string _tag;
    int _order;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    // Runs before the members are destroyed, so the hooks called while the engine goes find no
    // list and record nothing.
    void TearDown() override { g_events = nullptr; }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.StepFrame(1.0 / 60);
    }
    std::vector<std::string> events;
    Engine engine;
};

TEST_F(LifecycleTest, HooksRunInOrderAndFirstFrameComesBeforeFrames) {
    Object* o = engine.CreateObject("a");
    o->AddComponent<Probe>("a");
    Step(2);
    // Hiding and showing act at once, between frames, and neither creates the component again nor
    // gives it a second first frame.
    o->SetActive(false);
    o->SetActive(true);
    // Only marks the object: it still gets frame 3, and is disabled and destroyed at the end of
    // that step.
    o->Destroy();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{
                          "a.create@0", "a.enable@0", "a.first@1", "a.frame@1", "a.frame@2",
                          "a.disable@2", "a.enable@2", "a.frame@3", "a.disable@3", "a.destroy@3"}));
}

// The lower order goes first, though menu was made first. All first frames are done before any
// ordinary frame begins.
TEST_F(LifecycleTest, ExecutionOrderDecidesFirstFramesAndFrames) {
    engine.CreateObject("menu")->AddComponent<Probe>("menu", 0);
    engine.CreateObject("music")->AddComponent<Probe>("music", -100);
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"music.first@1", "menu.first@1", "music.frame@1",
                                                "menu.frame@1"}));
}

// One that starts late (hidden until then) still takes its place in the order: by execution
// order, then by creation.
TEST_F(LifecycleTest, AComponentStartingLateFramesInItsPlaceInTheOrder) {
    // Create and enable follow the order in which the components were added; the execution order
    // counts only from the first frame on. first-made then runs ahead of second-made, which had
    // already started a frame earlier.
    Object* hidden = engine.CreateObject("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Probe>("first-made", 0);
    hidden->AddComponent<Probe>("earliest", -100);
    engine.CreateObject("shown")->AddComponent<Probe>("second-made", 0);
    Step();
    events.clear();
    hidden->SetActive(true);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{
                          "first-made.create@1", "first-made.enable@1", "earliest.create@1",
                          "earliest.enable@1", "earliest.first@2", "first-made.first@2",
                          "earliest.frame@2", "first-made.frame@2", "second-made.frame@2"}));
}

// The new component is created and enabled on the spot, inside frame 1, but its first frame waits
// for frame 2, where it comes before the ordinary frame of the spawner.
TEST_F(LifecycleTest, ObjectCreatedDuringAFrameStartsInTheNextOne) {
    auto* spawner = engine.CreateObject("s")->AddComponent<Probe>("s");
    spawner->onFrame = [this](Probe&) {
        if (engine.FrameCount() == 1) engine.CreateObject("late")->AddComponent<Probe>("late");
    };
    Step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"s.create@0", "s.enable@0", "s.first@1",
                                                "s.frame@1", "late.create@1", "late.enable@1",
                                                "late.first@2", "s.frame@2", "late.frame@2"}));
}

TEST_F(LifecycleTest, DestroyedDuringItsOwnFrameLivesUntilTheFlush) {
    Object* o = engine.CreateObject("a");
    Ref<Object> ref(o);
    auto* p = o->AddComponent<Probe>("a");
    p->onFrame = [&](Probe& self) {
        self.Owner().Destroy();
        EXPECT_TRUE(ref) << "still valid inside the frame";
    };
    Step();
    // The flush is at the end of the step, so the handle is already dead when StepFrame returns.
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(events.back(), "a.destroy@1");
}

// Unlike an object that has already started, one marked before its first frame gets neither that
// nor a frame. Create and enable were already called on adding, so disable and destroy still
// answer them.
TEST_F(LifecycleTest, AnObjectDestroyedBeforeItsFirstFrameNeverStarts) {
    Object* o = engine.CreateObject("doomed");
    o->AddComponent<Probe>("d");
    o->Destroy();
    Step();
    EXPECT_EQ(events,
              (std::vector<std::string>{"d.create@0", "d.enable@0", "d.disable@1", "d.destroy@1"}));
}

// The first frame is put off, not lost: frames 1 to 3 pass without a call and it comes in frame 4,
// the first after showing.
TEST_F(LifecycleTest, AComponentHiddenBeforeItsFirstFrameStartsWhenShown) {
    Object* o = engine.CreateObject("late");
    o->AddComponent<Probe>("l");
    o->SetActive(false);
    Step(3);
    o->SetActive(true);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"l.create@0", "l.enable@0", "l.disable@0",
                                                "l.enable@3", "l.first@4", "l.frame@4"}));
}

// Adding a component to an active object normally creates it at once, before the caller could set
// a field. Instantiate holds OnCreate back until the builder has returned, so seen is 7 and not 0.
TEST_F(LifecycleTest, TemplateFieldsAreSetBeforeOnCreate) {
    struct Field : Component {
        int value = 0;
        int seen = -1;
        void OnCreate() override { seen = value; }
    };
    Template t{"t", [](Engine& e) {
                   Object* root = e.CreateObject("root");
                   root->AddComponent<Field>()->value = 7;
                   return root;
               }};
    Object* parent = engine.CreateObject("parent");
    parent->SetLocalPosition({10, 0, 0});
    Object* made = engine.Instantiate(t, parent, false);
    EXPECT_EQ(made->GetComponent<Field>()->seen, 7);
    EXPECT_EQ(made->Parent(), parent);
    // The world placement is not kept, so the root's own zero position counts from the parent at x
    // = 10.
    EXPECT_FLOAT_EQ(made->Position().x, 10);
}

TEST_F(LifecycleTest, HidingCascadesAndInactiveObjectsAreNotCreatedYet) {
    Object* root = engine.CreateObject("root");
    Object* child = engine.CreateObject("child", root);
    root->SetActive(false);
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(events.empty());
    root->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c.create@0", "c.enable@0"}));
    root->SetActive(false);
    // The child is inactive only through its parent; its own flag stays set, so showing the root
    // brings it back. FindFirst passes over such components unless asked to include them.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(events.back(), "c.disable@0");
    EXPECT_EQ(engine.FindFirst<Probe>(), nullptr);
    EXPECT_NE(engine.FindFirst<Probe>(true), nullptr);
}

TEST_F(LifecycleTest, HandlesNeverReviveWhenASlotIsReused) {
    Object* a = engine.CreateObject("a");
    Ref<Object> old(a);
    a->Destroy();
    Step();
    ASSERT_FALSE(old);
    std::vector<Ref<Object>> fresh;
    // Whichever of the eight takes the freed slot, the old handle must not start pointing to it.
    for (int i = 0; i < 8; ++i)
        fresh.emplace_back(engine.CreateObject("n"));
    EXPECT_FALSE(old);
    for (auto& r : fresh)
        EXPECT_TRUE(r);
    EXPECT_TRUE(old == Ref<Object>()) << "a dead handle equals null";
}

TEST_F(LifecycleTest, DelayedDestroyHappensInTheFrameItsTimeHasPassed) {
    Ref<Object> r(engine.CreateObject("a"));
    r->Destroy(0.5f); // 30 frames of 1/60 s
    // 29 frames make about 0.483 s, just short of the delay; the thirtieth reaches 0.5 s.
    Step(29);
    EXPECT_TRUE(r);
    Step();
    EXPECT_FALSE(r);
}

// Frames 2 and 3 run covered: only the cover's own probe is called, and the frame count rises
// while the running time stays. The cover is lifted during frame 3 but game runs again only in
// frame 4, where ad comes last because of its order of 100.
TEST_F(LifecycleTest, UnderACoverOnlyItsObjectsRunAndTheClockStandsStill) {
    Object* cover = engine.CreateObject("cover");
    auto* ad = cover->AddComponent<Probe>("ad", 100);
    ad->onFrame = [this](Probe&) {
        if (engine.FrameCount() == 3) engine.SetCover(nullptr); // lifted from the next frame
    };
    engine.CreateObject("game")->AddComponent<Probe>("game");
    Step();
    engine.SetCover(cover); // asked between frames: the next frame runs covered
    events.clear();
    const double before = engine.RunningTime();
    Step(2);
    engine.CreateObject("late")->AddComponent<Probe>("late"); // waits for its first frame
    Step();
    EXPECT_DOUBLE_EQ(engine.RunningTime(), before + 1.0 / 60); // frame 4 only
    EXPECT_EQ(events, (std::vector<std::string>{"ad.frame@2", "ad.frame@3", "late.create@3",
                                                "late.enable@3", "late.first@4", "game.frame@4",
                                                "late.frame@4", "ad.frame@4"}));
}

TEST_F(LifecycleTest, ReparentingKeepsOrDropsTheWorldPlacement) {
    Object* p = engine.CreateObject("p");
    p->SetLocalPosition({5, 5, 0});
    p->SetLocalRotation(90);
    p->SetLocalScale({2, 2, 1});
    Object* a = engine.CreateObject("a");
    a->SetLocalPosition({1, 0, 0});
    // Keeping the world placement rewrites the local one: (1, 0) is (-4, -5) from p, which turned
    // back by 90 and halved is (-2.5, 2). The local scale becomes 0.5 to undo the parent's 2.
    a->SetParent(p, true);
    EXPECT_NEAR(a->Position().x, 1, 1e-4);
    EXPECT_NEAR(a->Position().y, 0, 1e-4);
    EXPECT_NEAR(a->LossyScale().x, 1, 1e-5);
    Object* b = engine.CreateObject("b");
    b->SetLocalPosition({1, 0, 0});
    b->SetParent(p, false);
    EXPECT_NEAR(b->Position().x, 5, 1e-4); // rotated 90 and scaled by 2: (1,0) -> (0,2)
    EXPECT_NEAR(b->Position().y, 7, 1e-4);
    // Goes the other way, from the world point (5, 7) back to the local (1, 0).
    const Vec2 back = p->InverseTransformPoint(b->Position().XY());
    EXPECT_NEAR(back.x, 1, 1e-4);
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlyPersistentObjects) {
    Ref<Object> keep(engine.CreateObject("keep"));
    keep->DontDestroyOnLoad();
    Ref<Object> drop(engine.CreateObject("drop"));
    engine.LoadScene([](Engine& e) { e.CreateObject("fresh"); });
    // LoadScene only asks for the change; the old objects live until the next step carries it out.
    EXPECT_TRUE(drop);
    Step();
    EXPECT_TRUE(keep);
    EXPECT_FALSE(drop);
    EXPECT_NE(engine.FindObject("fresh"), nullptr);
}

} // namespace

// The two objects share a slot index, which the test checks so that the case it means is really
// met. Index and generation alone cannot tell them apart, so the handle must also go by the engine
// it came from.
TEST(EngineHandles, AHandleFromAnEarlierEngineIsNullInTheNextOne) {
    Ref<Object> stale;
    {
        Engine first;
        stale = first.CreateObject("old");
        EXPECT_TRUE(stale);
    }
    Engine second;
    Object* fresh = second.CreateObject("new"); // same slot index and generation as "old"
    EXPECT_EQ(fresh->Slot().index, stale.Id().index);
    EXPECT_FALSE(stale);
}

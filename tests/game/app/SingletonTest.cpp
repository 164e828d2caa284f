/*
 * Pins down how the Singleton lookup finds, creates, keeps and finally refuses an instance. Each
 * test builds its own Engine and then calls Instance(), and the captured log shows which way the
 * lookup went, since a cached answer adds no line. A single instance survives scene loads, whereas
 * a destroyed one closes the lookup until a new engine exists.
 */
#include "game/app/Singleton.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Engine;
using engine::LogCapture;

class Probe : public Torvane::Utils::Singleton<Probe> {
public:
    // This text appears in the closing warning, and for SelfLooking also in the name of the object
    // made on demand.
    static constexpr std::string_view FullName = "Tests.App.Probe";
};

/// Looks itself up while it is being created, as the application object does.
class SelfLooking : public Torvane::Utils::Singleton<SelfLooking> {
public:
    static constexpr std::string_view FullName = "Tests.App.SelfLooking";
    SelfLooking* foundInCreate = nullptr;

protected:
    // Runs inside the Instance() call that is creating this component, so the lookup is entered a
    // second time before the first has returned.
    void OnCreate() override { foundInCreate = Instance(); }
};

constexpr const char* kUsing = "{Singleton} Using instance already created: ";
constexpr const char* kTwo = "{Singleton} Something went really wrong  - there should never be "
                             "more than 1 singleton! Reopening the scene might fix it.";
constexpr const char* kClosed = "{Singleton} Instance 'Tests.App.Probe' already destroyed on "
                                "application quit. Won't create again - returning null.";

void LoadEmptyScene(Engine& e) {
    e.LoadScene([](Engine&) {});
    // Steps two frames after the request so that the scene change is over before the caller looks
    // at the result.
    e.StepFrame(1.0 / 60);
    e.StepFrame(1.0 / 60);
}

TEST(Singleton, FindsTheOneInTheSceneAndKeepsItAcrossSceneLoads) {
    Engine e;
    Probe* placed = e.CreateObject("App")->AddComponent<Probe>();
    LogCapture log;

    EXPECT_EQ(Probe::Instance(), placed);
    EXPECT_EQ(Probe::Instance(), placed); // cached: no second search, no second line
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, std::string(kUsing) + "App");
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);

    LoadEmptyScene(e);
    EXPECT_EQ(Probe::Instance(), placed);
    EXPECT_EQ(e.FindObject("App"), &placed->Owner());
}

TEST(Singleton, CreatesOneOnDemandAndItsOwnNestedLookupFindsIt) {
    Engine e;
    LogCapture log;
    SelfLooking* made = SelfLooking::Instance();

    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->foundInCreate, made); // re-entrant lock: no deadlock, same component
    EXPECT_EQ(made->Owner().Name(), "(singleton) Tests.App.SelfLooking");
    ASSERT_EQ(log.Lines().size(), 2u);
    // The nested lookup logs first, while the new object still has its default name; the outer
    // call names it and logs the creation afterwards. That is why the default name appears here
    // although Owner().Name() is already the final one.
    EXPECT_EQ(log.Lines()[0].text, std::string(kUsing) + engine::Object::kDefaultName);
    EXPECT_EQ(log.Lines()[1].text,
              "{Singleton} An instance of Tests.App.SelfLooking is needed in the scene, so "
              "'(singleton) Tests.App.SelfLooking (engine.Object)' was created with "
              "DontDestroyOnLoad.");

    LoadEmptyScene(e);
    EXPECT_EQ(SelfLooking::Instance(), made);
    EXPECT_EQ(e.FindAll<SelfLooking>().size(), 1u);
}

TEST(Singleton, TwoInTheSceneLogOneErrorAndTheFirstIsKeptButNotMarked) {
    Engine e;
    Probe* first = e.CreateObject("First")->AddComponent<Probe>();
    e.CreateObject("Second")->AddComponent<Probe>();
    LogCapture log;
    log.Clear();

    EXPECT_EQ(Probe::Instance(), first);
    EXPECT_EQ(Probe::Instance(), first);
    // The second call answers from the cache, so the error stays at one line.
    EXPECT_EQ(log.Count(kTwo), 1);
    EXPECT_EQ(log.Count(kUsing), 0);
    // Unlike a lone instance, this one is not made persistent, so a scene load would take it away.
    EXPECT_FALSE(first->Owner().Persistent());
    EXPECT_EQ(e.FindAll<Probe>().size(), 2u); // nothing destroyed
}

TEST(Singleton, AnyDestroyClosesTheLookupForTheRestOfTheRun) {
    Engine e;
    Probe* kept = e.CreateObject("First")->AddComponent<Probe>();
    Probe* extra = e.CreateObject("Second")->AddComponent<Probe>();
    // The destruction is carried out by the following step; extra must not be used after that.
    e.Destroy(&extra->Owner()); // a second one, not the cached instance
    e.StepFrame(1.0 / 60);
    LogCapture log;

    EXPECT_EQ(Probe::Instance(), nullptr);
    LoadEmptyScene(e);
    EXPECT_EQ(Probe::Instance(), nullptr);
    // Each refused lookup logs its own warning, one before and one after the scene load.
    EXPECT_EQ(log.Count(kClosed), 2);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_TRUE(e.FindAll<Probe>().empty()); // the kept one went with the scene; none is made
    (void)kept;

    // A new engine is a new run of the program: the lookup works again there.
    Engine next;
    // The new engine holds no Probe, so a non-null answer must have been created on demand.
    EXPECT_NE(Probe::Instance(), nullptr);
}

} // namespace

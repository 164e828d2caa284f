#include "engine/core/Engine.h"

#include "engine/core/Handle.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using engine::Engine;
using engine::Object;
using engine::Ref;

// Engines may go in any order: the current one is always the newest still alive, and it is
// used (not just compared) so that a freed one being current shows under ASan.
TEST(EngineCurrent, IsTheNewestLiveEngineWhateverOrderTheyGoIn) {
    for (const bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "made first, destroyed first" : "destroyed in reverse");
        ASSERT_EQ(Engine::Current(), nullptr);
        auto first = std::make_unique<Engine>();
        Ref<Object> inFirst(first->CreateObject("first"));
        auto second = std::make_unique<Engine>();
        Ref<Object> inSecond(second->CreateObject("second"));
        EXPECT_EQ(Engine::Current(), second.get());
        EXPECT_FALSE(inFirst); // handles resolve in the current engine only
        EXPECT_TRUE(inSecond);

        std::unique_ptr<Engine>& goesFirst = firstGoesFirst ? first : second;
        std::unique_ptr<Engine>& staying = firstGoesFirst ? second : first;
        goesFirst.reset();
        ASSERT_EQ(Engine::Current(), staying.get());
        EXPECT_NE(Engine::Current()->FindObject(firstGoesFirst ? "second" : "first"), nullptr);
        Engine::Current()->StepFrame(0.02);
        EXPECT_EQ(firstGoesFirst ? bool(inSecond) : bool(inFirst), true);
        staying.reset();
        EXPECT_EQ(Engine::Current(), nullptr);
        EXPECT_FALSE(inFirst);
        EXPECT_FALSE(inSecond);
    }
}

// The way a fixture restarts its program: the new engine is made before the old one goes.
TEST(EngineCurrent, ReplacingAnEngineInPlaceLeavesTheNewOneCurrent) {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    engine->CreateObject("old");
    engine = std::make_unique<Engine>();
    ASSERT_EQ(Engine::Current(), engine.get());
    EXPECT_EQ(Engine::Current()->FindObject("old"), nullptr);
    Engine::Current()->CreateObject("new");
    EXPECT_NE(Engine::Current()->FindObject("new"), nullptr);
    engine.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
}

} // namespace

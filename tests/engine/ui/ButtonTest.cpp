/*
 * Checks how controls report to their listeners. The toggle tests run on a canvas, where a tap
 * flips the state, and the state, the listener calls and the shown graphic must agree. The button
 * test calls Press directly and needs no canvas, just an engine, because it is about what happens
 * when a listener throws.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/ui/CanvasFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace engine;
using engine::ui_press::CanvasTest;

namespace {

TEST_F(CanvasTest, ToggleFlipsOnPressAndShowsItsStateOnItsCheckmark) {
    auto* t = Element<Toggle>("toggle", {0, 0}, {200, 200});
    // Added after the Toggle itself, so the child cannot be looked up once and for all when the
    // component is created.
    Object* check = engine.CreateObject("Checkmark", &t->Owner());
    std::vector<bool> heard;
    t->AddListener([&heard](bool on) { heard.push_back(on); });
    EXPECT_TRUE(t->IsOn());
    Tap(At({0, 0}));
    EXPECT_FALSE(t->IsOn());
    EXPECT_FALSE(check->ActiveSelf());
    Tap(At({0, 0}));
    EXPECT_TRUE(check->ActiveSelf());
    // The graphic follows, but the listener is not called: heard keeps the two entries from the
    // taps.
    t->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check->ActiveSelf());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));

    // An explicit graphic wins over the child named "Checkmark".
    Object* other = engine.CreateObject("OnPicture", &canvas->Owner());
    t->onGraphic = other;
    t->SetIsOn(true);
    EXPECT_TRUE(other->ActiveSelf());
    t->SetIsOn(false);
    EXPECT_FALSE(other->ActiveSelf());
    EXPECT_FALSE(check->ActiveSelf()); // left as it was
}

// Hiding its own object would take the toggle off the screen, and no tap could turn it on again.
// The state may change, but the object stays active and the log says why.
TEST_F(CanvasTest, AToggleWhoseGraphicIsItsOwnObjectStaysShown) {
    auto* t = Element<Toggle>("toggle", {0, 0}, {200, 200});
    t->onGraphic = &t->Owner();
    LogCapture log;
    t->SetIsOn(false);
    EXPECT_TRUE(t->Owner().ActiveSelf());
    EXPECT_TRUE(log.Contains("on-graphic"));
}

TEST(ButtonPress, AFailingListenerIsLoggedAndTheOthersStillRun) {
    Engine e;
    auto* button = e.CreateObject("Share")->AddComponent<Button>();
    int after = 0;
    // The failing listener is added first; the other way round, after would be 1 even if the
    // exception ended the round.
    button->AddListener([] { throw std::runtime_error("bridge failure at: GetClass"); });
    button->AddListener([&] { ++after; });
    LogCapture log;
    button->Press();
    EXPECT_EQ(after, 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Exception);
    EXPECT_EQ(log.Lines()[0].text, "bridge failure at: GetClass");
}

} // namespace

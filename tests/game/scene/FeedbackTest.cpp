// Feedback of the menus: what a press that changes nothing still shows.
#include "SceneFixture.h"
#include "engine/fx/Animation.h"

namespace {

TEST_F(SceneTest, ALockedLevelsButtonShakesAsItClicks) {
    Tap("UI/MenuMain/Play");
    engine::Object* locked = LevelButton(2);
    ASSERT_NE(locked, nullptr);
    Tap(locked);
    EXPECT_FALSE(Shown(God().Game)) << "the level does not start";
    // Tap steps one more frame after the release, so the angle is sampled while the shake still
    // runs; 30 frames later it must be exactly zero, not merely close to it.
    EXPECT_NE(locked->LocalRotation(), 0.0f) << "it shakes";
    Run(30);
    EXPECT_EQ(locked->LocalRotation(), 0.0f) << "and comes to rest";

    engine::Object* open = LevelButton(1);
    ASSERT_NE(open, nullptr);
    Tap(open);
    EXPECT_FALSE(open->GetComponent<engine::Animation>()->IsPlaying()) << "an open level starts";
    EXPECT_TRUE(Shown(God().Game));
}

} // namespace

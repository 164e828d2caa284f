/*
 * Plays keyframed clips on one object and checks the values they write to its transform, its
 * sprite's colour and its effects. The fixture adds a sprite, an Animation and two clips, one that
 * ends and one that loops. Play applies the start values at once; after that, time moves on
 * through engine steps of 0.01 s. The tests therefore compare values after a known number of
 * seconds.
 */
#include "engine/fx/Animation.h"

#include "engine/core/Engine.h"
#include "engine/fx/SpriteEffect.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        object = engine.CreateObject("animated");
        sprite = object->AddComponent<SpriteRenderer>();
        anim = object->AddComponent<Animation>();
        // "Pop": scale 0 -> 1.2 -> 1 over 0.5 s, alpha 0 -> 1 over 0.25 s.
        anim->AddClip({"Pop",
                       {{AnimatedProperty::Scale, {{0, 0}, {0.3f, 1.2f}, {0.5f, 1}}},
                        {AnimatedProperty::TintA, {{0, 0}, {0.25f, 1}}, false}}});
        // "Spin": a full turn a second, looping.
        anim->AddClip({"Spin", {{AnimatedProperty::Rotation, {{0, 0}, {1, 360}}, false}}, true});
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest count instead of cutting off: 0.29 * 100 is slightly
        // under 29 in floating point and would otherwise give 28 steps.
        for (int i = 0, n = static_cast<int>(seconds * 100 + 0.5); i < n; ++i)
            engine.StepFrame(0.01);
    }

    Engine engine;
    Object* object = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, PlaysAClipByNameToItsEndValuesAndStops) {
    EXPECT_FALSE(anim->Play("NoSuchClip"));
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(object->LocalScale(), Vec3::One()); // a refused Play changes nothing

    ASSERT_TRUE(anim->Play("Pop"));
    EXPECT_TRUE(anim->IsPlaying("Pop"));
    EXPECT_EQ(object->LocalScale().x, 0); // the start values apply at once
    EXPECT_EQ(sprite->color.a, 0);
    Run(0.3);
    // At 0.3 s the scale is at its middle key. The alpha track ended at 0.25 s and holds its last
    // value while the clip goes on.
    EXPECT_NEAR(object->LocalScale().x, 1.2f, 1e-3f);
    EXPECT_NEAR(sprite->color.a, 1, 1e-5f);
    Run(0.3);
    EXPECT_FALSE(anim->IsPlaying());
    // Compared exactly: running past the end at 0.5 s must leave the last key's value itself, not
    // one from a step just before it.
    EXPECT_EQ(object->LocalScale().x, 1.0f);
    EXPECT_EQ(object->LocalScale().y, 1.0f);
    EXPECT_EQ(sprite->color.a, 1.0f);
}

TEST_F(AnimationTest, ALoopingClipWrapsAroundAndPlayRestartsIt) {
    anim->Play("Spin");
    Run(1.25);
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    // 1.25 s is a quarter into the second turn, 0.25 * 360 = 90. Another full second must lead to
    // the same angle.
    EXPECT_NEAR(object->LocalRotation(), 90, 0.5f);
    Run(1.0);
    EXPECT_NEAR(object->LocalRotation(), 90, 0.5f);
    anim->Play("Spin");
    // No step lies between, so the restart itself must have put the angle back to 0.
    EXPECT_EQ(object->LocalRotation(), 0);
}

TEST_F(AnimationTest, StopKeepsTheValuesOfTheMomentAndPlayWithoutNamePlaysTheDefault) {
    anim->Play("Spin");
    Run(0.5);
    anim->Stop();
    const float at = object->LocalRotation();
    EXPECT_NEAR(at, 180, 0.5f);
    Run(0.5);
    EXPECT_EQ(object->LocalRotation(), at);
    EXPECT_FALSE(anim->IsPlaying());

    EXPECT_TRUE(anim->Play()); // the first clip added
    EXPECT_TRUE(anim->IsPlaying("Pop"));
    anim->SetDefaultClip("Spin");
    anim->Play();
    EXPECT_EQ(anim->CurrentClip(), "Spin");
}

TEST_F(AnimationTest, ATrackWithoutKeysLeavesItsPropertyAlone) {
    // A track with no keys gives the clip no length, so it is over after a few steps and the scale
    // is still the default.
    anim->AddClip({"Empty", {{AnimatedProperty::Scale, {}}}});
    anim->Play("Empty");
    Run(0.1);
    EXPECT_EQ(object->LocalScale(), Vec3::One());
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimationTest, HidingTheObjectPausesTheClip) {
    anim->Play("Spin");
    Run(0.25);
    object->SetActive(false);
    Run(0.5);
    EXPECT_NEAR(object->LocalRotation(), 90, 0.5f);
    object->SetActive(true);
    Run(0.25);
    // Two visible quarters make 0.5 s, or 180 degrees. Had the hidden half second counted, the
    // clip would have reached 1 s and wrapped to 0.
    EXPECT_NEAR(object->LocalRotation(), 180, 0.5f);
}

TEST_F(AnimationTest, EffectAmountDrivesTheSpriteEffectsOfTheObject) {
    // Added after the Animation, so the clip has to find effects that were not there when its
    // component was created.
    auto* effect = object->AddComponent<DisintegrateEffect>();
    anim->AddClip({"Appear", {{AnimatedProperty::EffectAmount, {{0, 1}, {0.5f, 0}}, false}}});
    anim->Play("Appear");
    EXPECT_EQ(effect->amount, 1);
    Run(0.25);
    EXPECT_NEAR(effect->amount, 0.5f, 1e-3f);
    Run(0.5);
    // The clip ended at 0.5 s, and the effect keeps the last key's value afterwards.
    EXPECT_EQ(effect->amount, 0);
}

} // namespace

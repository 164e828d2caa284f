// Sprite effects drawn by the offscreen renderer.
#include "engine/fx/SpriteEffect.h"

#include "tests/engine/fx/EffectDrawFixture.h"

using namespace engine;
using namespace engine::effect_draw;

namespace {

// Both looks mark the sprite without hiding its own colour: most of the look lies around it.
TEST_F(EffectDrawTest, FrozenGlazesTheSpriteLightlyInsideAColdRim) {
    const Image plain = Frame();
    object->AddComponent<FrozenEffect>();
    const Image frozen = Frame();
    EXPECT_GT(Differing(plain, frozen), 3000);
    const Mean before = MeanOf(plain, 64, 64, 136, 136), after = MeanOf(frozen, 64, 64, 136, 136);
    EXPECT_GT(after.b / after.r, before.b / before.r + 0.05) << "a little bluer";
    EXPECT_LT(after.b / after.r, before.b / before.r + 0.19) << "still its own colour";
    const Mean rim = MeanOf(frozen, 56, 96, 60, 104); // just left of the sprite's square
    EXPECT_GT(rim.b, rim.r + 60) << "the rim is cold";
}

TEST_F(EffectDrawTest, BurningGlowsAroundTheSpriteAndLeavesItsColour) {
    const Image plain = Frame();
    object->AddComponent<BurningEffect>();
    const Image burning = Frame();
    EXPECT_GT(Differing(plain, burning), 3000);
    const Mean before = MeanOf(plain, 80, 80, 120, 120), after = MeanOf(burning, 80, 80, 120, 120);
    EXPECT_NEAR(after.r / after.b, before.r / before.b, 0.15) << "the middle keeps its colour";
    // The glow reaches beyond the sprite's square, warm.
    EXPECT_EQ(NotBackground(plain, 40, 90, 58, 110), 0);
    EXPECT_GT(NotBackground(burning, 40, 90, 58, 110), 100);
    const Mean glow = MeanOf(burning, 50, 96, 58, 104);
    EXPECT_GT(glow.r, glow.b + 60);
}

TEST_F(EffectDrawTest, TheLooksFollowTheirAmountAndGoWithTheEffect) {
    const Image plain = Frame();
    auto* frozen = object->AddComponent<FrozenEffect>();
    frozen->amount = 0;
    EXPECT_EQ(Differing(plain, Frame()), 0);
    frozen->amount = 0.3f;
    const int weak = Differing(plain, Frame());
    frozen->amount = 1;
    EXPECT_GT(weak, 0);
    EXPECT_GT(MeanOf(Frame(), 64, 64, 136, 136).b, MeanOf(plain, 64, 64, 136, 136).b);
    frozen->SetEnabled(false);
    EXPECT_EQ(Differing(plain, Frame()), 0);
}

TEST_F(EffectDrawTest, DisintegrationGoesFromWholeToGoneByItsAmount) {
    const Image plain = Frame();
    auto* effect = object->AddComponent<DisintegrateEffect>();
    effect->seed = 0.3f;
    effect->amount = 0;
    EXPECT_EQ(Differing(plain, Frame()), 0); // whole: just the sprite
    EXPECT_TRUE(sprite->Enabled());          // left switched on: the effect draws in its place

    effect->amount = 1;
    const Image gone = Frame();
    EXPECT_EQ(NotBackground(gone, 0, 0, 200, 200), 0);

    effect->amount = 0.5f;
    const Image half = Frame();
    const int left = NotBackground(half, 60, 60, 140, 140);
    EXPECT_GT(left, 300);
    EXPECT_LT(left, 80 * 80 - 300);                           // holes where fragments broke off
    EXPECT_GT(NotBackground(half, 0, 0, 200, 200) - left, 0); // fragments drifting outside

    effect->amount = 0.8f;
    EXPECT_LT(NotBackground(Frame(), 0, 0, 200, 200), NotBackground(half, 0, 0, 200, 200));

    // Another seed breaks it another way; the same seed the same way.
    effect->amount = 0.5f;
    effect->seed = 0.77f;
    EXPECT_GT(Differing(half, Frame()), 500);
    effect->seed = 0.3f;
    EXPECT_EQ(Differing(half, Frame()), 0);

    // Switching the effect off gives the sprite back to its renderer.
    effect->SetEnabled(false);
    EXPECT_EQ(Differing(plain, Frame()), 0);
}

} // namespace

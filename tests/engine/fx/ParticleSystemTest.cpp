/*
 * Steps an engine in fixed 0.01 s frames and reads back the live particle list, so expected counts
 * follow from the number of frames run. Settings go in after the component is created but before
 * the first frame, because the burst leaves on that frame. The last test checks rendered pixels
 * instead.
 */
#include "engine/fx/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "tests/engine/fx/EffectDrawFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using engine::effect_draw::EffectDrawTest;
using engine::effect_draw::kBackground;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // Equal minimum and maximum life makes a whole burst expire together, so tests can time its
    // end by counting frames.
    ParticleSystem* Make(int burst, float life) {
        Object* o = engine.CreateObject("explosion");
        o->SetPosition({3, 4});
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->burstCount = burst;
        ps->lifeMin = ps->lifeMax = life;
        return ps;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.StepFrame(0.01);
    }
    Engine engine;
};

TEST_F(ParticleSystemTest, TheStartColourSetRightAfterCreationColoursEveryNewParticle) {
    ParticleSystem* ps = Make(15, 1.0f);
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 0.5f};
    ps->SetStartColor(red); // as the board does right after it instantiates the effect
    Run(1);
    ASSERT_EQ(ps->Particles().size(), 15u);
    for (const auto& p : ps->Particles())
        EXPECT_EQ(p.color, red);

    // Later particles take the colour of their own moment; earlier ones keep theirs.
    ps->ratePerSecond = 100;
    ps->SetStartColor(blue);
    // Ten frames at 100 a second give about ten new particles; the check for 9 leaves room for
    // rounding.
    Run(10);
    int reds = 0, blues = 0;
    for (const auto& p : ps->Particles()) {
        reds += p.color == red;
        blues += p.color == blue;
    }
    EXPECT_EQ(reds, 15);
    EXPECT_GE(blues, 9);
    EXPECT_EQ(reds + blues, static_cast<int>(ps->Particles().size()));
}

TEST_F(ParticleSystemTest, ABurstEmitsItsCountFromTheObjectUpToTheCap) {
    ParticleSystem* ps = Make(30, 1.0f);
    ps->maxParticles = 25;
    Run(1);
    EXPECT_EQ(ps->Particles().size(), 25u);
    for (const auto& p : ps->Particles()) {
        EXPECT_NEAR(p.position.x, 3, 0.05f); // one frame of flight from the object
        EXPECT_NEAR(p.position.y, 4, 0.05f);
    }
    Run(30);
    EXPECT_EQ(ps->Particles().size(), 25u); // no second burst without looping
}

TEST_F(ParticleSystemTest, ParticlesDieAfterTheirLife) {
    ParticleSystem* ps = Make(10, 0.5f);
    ps->duration = 0.2f;
    // This reaches 0.45 s, short of the 0.5 s life; the next ten frames reach 0.55 s, past it.
    Run(45);
    EXPECT_EQ(ps->Particles().size(), 10u);
    Run(10);
    EXPECT_TRUE(ps->Particles().empty());
    EXPECT_FALSE(ps->IsEmitting());
}

TEST_F(ParticleSystemTest, ALoopingSystemBurstsEachCycleAndStopLetsTheLiveOnesRunOut) {
    ParticleSystem* ps = Make(5, 0.3f);
    ps->looping = true;
    ps->duration = 0.1f;
    Run(1);
    EXPECT_EQ(ps->Particles().size(), 5u);
    // Now at 0.11 s, past the 0.1 s cycle, so a second burst has joined the first. After Stop,
    // 0.21 s would have brought a third, and by 0.46 s the second has died too.
    Run(10);
    EXPECT_EQ(ps->Particles().size(), 10u);
    ps->Stop();
    Run(10);
    EXPECT_EQ(ps->Particles().size(), 10u); // no new burst, the live ones fly on
    Run(25);
    EXPECT_TRUE(ps->Particles().empty());
}

TEST_F(ParticleSystemTest, ParticlesFadeOutAtTheEndOfTheirLife) {
    ParticleSystem* ps = Make(1, 1.0f);
    ps->fadeOut = 0.5f;
    Run(1);
    ASSERT_EQ(ps->Particles().size(), 1u);
    // A copy, so its age can be set without touching the system. At age 0.75 the alpha is (1 -
    // 0.75) / 0.5 = 0.5.
    ParticleSystem::Particle p = ps->Particles()[0];
    p.age = 0.25f;
    EXPECT_EQ(ps->DrawColor(p).a, 1.0f);
    p.age = 0.75f;
    EXPECT_NEAR(ps->DrawColor(p).a, 0.5f, 1e-5f);
    p.age = 1.0f;
    EXPECT_EQ(ps->DrawColor(p).a, 0.0f);
}

TEST_F(EffectDrawTest, ParticlesAreDrawnAsSoftDotsOfTheirColour) {
    Object* o = engine.CreateObject("sparks");
    o->SetPosition({-3, 3}); // pixel (40, 40)
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->burstCount = 10;
    // Without speed or gravity all ten dots stay stacked on one point. Their radius is 10 pixels,
    // so x = 47 is inside the rim at 50 and 52 is outside.
    ps->speedMin = ps->speedMax = 0;
    ps->gravity = {0, 0};
    ps->sizeMin = ps->sizeMax = 1.0f; // 20 pixels
    ps->SetStartColor({0, 1, 0, 1});
    engine.StepFrame(0.01);
    const Image img = Frame();
    const Rgba8 centre = img.At(40, 40);
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.r, 30);
    // Soft: the dot fades towards its rim and covers nothing past it.
    EXPECT_LT(img.At(47, 40).g, centre.g);
    EXPECT_GT(img.At(47, 40).g, kBackground.g);
    EXPECT_EQ(img.At(52, 40), kBackground);
}

} // namespace

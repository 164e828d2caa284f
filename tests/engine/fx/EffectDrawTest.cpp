// Sprite effects and particles drawn by the offscreen renderer.
#include "engine/core/Engine.h"
#include "engine/fx/EffectTextures.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/SpriteEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

using namespace engine;

namespace {

constexpr Rgba8 kBackground{10, 20, 30, 255};

/// 200 x 200 pixels, 20 pixels per world unit, the origin at pixel (100, 100). The sprite is a
/// 4 x 4 unit square (pixels 60..140) of warm grey with a darker ring, so that looks show.
class EffectDrawTest : public ::testing::Test {
protected:
    EffectDrawTest() : engine(Config()) {
        renderer = Renderer::CreateOffscreen(engine);
        auto* camera = engine.CreateObject("camera")->AddComponent<Camera>();
        camera->backgroundColor = Color::FromRgba8(kBackground.r, kBackground.g, kBackground.b);
        camera->orthographicSize = 5;
        Image picture(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int d = std::abs(x - 16) + std::abs(y - 16);
                picture.Set(x, y,
                            d > 10 && d < 14 ? Rgba8{90, 70, 50, 255} : Rgba8{170, 140, 110, 255});
            }
        object = engine.CreateObject("item");
        sprite = object->AddComponent<SpriteRenderer>();
        sprite->sprite = renderer->Textures().AddSprite(picture, "item", 8);
        engine.StepFrame(0.25); // effects that move with time are a quarter second in
    }
    static EngineConfig Config() {
        EngineConfig c;
        c.screenWidth = 200;
        c.screenHeight = 200;
        return c;
    }
    Image Frame() {
        renderer->RenderFrame();
        return renderer->ReadPixels();
    }
    static int Differing(const Image& a, const Image& b) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                n += a.At(x, y) != b.At(x, y);
        return n;
    }
    struct Mean {
        double r = 0, g = 0, b = 0;
        int n = 0;
    };
    /// Mean colour over a square of pixels [x0, x1) x [y0, y1).
    static Mean MeanOf(const Image& img, int x0, int y0, int x1, int y1) {
        Mean m;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++m.n) {
                m.r += img.At(x, y).r, m.g += img.At(x, y).g, m.b += img.At(x, y).b;
            }
        m.r /= m.n, m.g /= m.n, m.b /= m.n;
        return m;
    }
    static int NotBackground(const Image& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += img.At(x, y) != kBackground;
        return n;
    }

    Engine engine;
    std::unique_ptr<Renderer> renderer;
    Object* object = nullptr;
    SpriteRenderer* sprite = nullptr;
};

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

TEST_F(EffectDrawTest, ParticlesAreDrawnAsSoftDotsOfTheirColour) {
    Object* o = engine.CreateObject("sparks");
    o->SetPosition({-3, 3}); // pixel (40, 40)
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->burstCount = 10;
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

TEST(SoftDot, IsOpaqueInTheMiddleAndClearAtTheRim) {
    const Image dot = SoftDotImage(32);
    ASSERT_EQ(dot.width, 32);
    EXPECT_GT(dot.At(16, 16).a, 250);
    EXPECT_EQ(dot.At(0, 0).a, 0);
    EXPECT_LT(dot.At(0, 16).a, 5);
    EXPECT_GT(dot.At(8, 16).a, dot.At(3, 16).a);
    EXPECT_EQ(SoftDotImage(0).width, 2);
}

} // namespace

/*
 * Renders small scenes offscreen and compares single pixels with colours worked out by hand. A
 * test puts objects into the engine, calls Frame(), which renders and reads the picture back, and
 * probes it; after a change to the scene it needs another Frame(). World y runs up and pixel y
 * down: at the fixture's own screen size and camera place, world (x, y) lands on pixel (100 + 10x,
 * 50 - 10y). Overlay submits a test's own shapes, for screen space, clips, blending and culling.
 */
#include "engine/core/Log.h"
#include "engine/render/Png.h"
#include "tests/engine/render/RenderFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;
using engine::test::RenderFixture;
using engine::test::Solid;

namespace {

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

// Adds nothing to the fixture but the suite's name. GoogleTest builds a new one for each test, so
// no engine, texture or setting carries over.
class RendererTest : public RenderFixture {};

TEST_F(RendererTest, SpriteCoversItsWorldRectAndTheBackgroundShowsElsewhere) {
    // A 2 x 2 unit square at (3, 1): pixels x 120..140, y 30..50.
    AddSquare({3, 1}, kRed);
    const Image img = Frame();
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 100);
    // The probes keep a pixel or more away from the edges, inside and out, so they don't depend on
    // which side an edge pixel falls.
    EXPECT_EQ(img.At(130, 40), kRed);
    EXPECT_EQ(img.At(121, 31), kRed);
    EXPECT_EQ(img.At(138, 48), kRed);
    EXPECT_EQ(img.At(117, 40), kBackground);
    EXPECT_EQ(img.At(143, 40), kBackground);
    EXPECT_EQ(img.At(130, 27), kBackground);
    EXPECT_EQ(img.At(130, 53), kBackground);
    EXPECT_EQ(img.At(5, 5), kBackground);
}

TEST_F(RendererTest, CameraPositionScaleRotationAndTintAreApplied) {
    Object* camObj = &camera->Owner();
    // Camera and square move by the same 10 units, so the square stays at the middle of the
    // picture, pixel (100, 50).
    camObj->SetPosition({10, 0});
    SpriteRenderer* sr = AddSquare({10, 0}, {255, 255, 255, 255});
    // The tint multiplies the texture's colour: white times green gives green.
    sr->color = Color::FromRgba8(0, 255, 0);
    Object& o = sr->Owner();
    o.SetLocalScale({2, 1, 1}); // 4 x 2 units: x 80..120, y 40..60
    Image img = Frame();
    EXPECT_EQ(img.At(83, 50), kGreen);
    EXPECT_EQ(img.At(117, 50), kGreen);
    EXPECT_EQ(img.At(100, 43), kGreen);
    EXPECT_EQ(img.At(100, 37), kBackground);
    EXPECT_EQ(img.At(77, 50), kBackground);

    o.SetRotation(90); // now 2 x 4 units: x 90..110, y 30..70
    img = Frame();
    // Pixel (100, 33) was outside before the turn and (85, 50) inside, so both change only if the
    // rotation is applied.
    EXPECT_EQ(img.At(100, 33), kGreen);
    EXPECT_EQ(img.At(100, 67), kGreen);
    EXPECT_EQ(img.At(85, 50), kBackground);
    EXPECT_EQ(img.At(115, 50), kBackground);
}

TEST_F(RendererTest, SpriteRegionPivotAndFlipPickTheRightPixels) {
    // A 2 x 1 texture: left half red, right half blue.
    Image two(2, 1);
    two.Set(0, 0, kRed);
    two.Set(1, 0, kBlue);
    const TextureId tex = renderer->Textures().Add(two, "two");
    Object* o = engine.CreateObject("o");
    auto* sr = o->AddComponent<SpriteRenderer>();
    // At 0.25 pixels per unit a texel is 4 units wide, 40 pixels on the screen. The pivot is the
    // sprite's bottom-left corner, so it extends right and up from the origin and the two colours
    // meet at x = 140.
    sr->sprite = renderer->Textures().WholeSprite(tex, 0.25f, {0, 0}); // 8 x 4 units, from (0,0)
    Image img = Frame();
    // x 100..180 (red then blue), y 10..50.
    EXPECT_EQ(img.At(110, 40), kRed);
    EXPECT_EQ(img.At(170, 40), kBlue);
    EXPECT_EQ(img.At(95, 40), kBackground);
    EXPECT_EQ(img.At(110, 55), kBackground);

    sr->flipX = true; // mirrored about the pivot: x 20..100, blue on the left
    img = Frame();
    EXPECT_EQ(img.At(30, 40), kBlue);
    EXPECT_EQ(img.At(90, 40), kRed);
    EXPECT_EQ(img.At(110, 40), kBackground);

    sr->flipX = false;
    // The rect picks texels and also sets the size: one texel wide now ends at x = 140, so pixel
    // 145 is background where blue was before.
    sr->sprite.rect = {1, 0, 1, 1}; // only the blue pixel: 4 x 4 units
    img = Frame();
    EXPECT_EQ(img.At(110, 40), kBlue);
    EXPECT_EQ(img.At(145, 40), kBackground);
}

TEST_F(RendererTest, DrawOrderIsLayerThenOrderThenCreation) {
    struct Case {
        int layerA, orderA, layerB, orderB;
        Rgba8 expected; // A is created first, both cover the probe pixel
    };
    const Case cases[] = {
        {0, 0, 0, 0, kBlue},  // tie: later creation on top
        {0, 1, 0, 0, kRed},   // higher order wins
        {1, 0, 0, 9, kRed},   // higher layer beats any order
        {0, 0, 1, -9, kBlue}, //
        {-1, 5, -1, 4, kRed},
    };
    for (const Case& c : cases) {
        SpriteRenderer* a = AddSquare({0, 0}, kRed);
        // Half a unit to the right: A covers x 90..110 and B 95..115, so the probe at x = 105 lies
        // in both.
        SpriteRenderer* b = AddSquare({0.5f, 0}, kBlue);
        a->sortingLayer = c.layerA;
        a->sortingOrder = c.orderA;
        b->sortingLayer = c.layerB;
        b->sortingOrder = c.orderB;
        const Image img = Frame();
        EXPECT_EQ(img.At(105, 50), c.expected)
            << c.layerA << "/" << c.orderA << " vs " << c.layerB << "/" << c.orderB;
        // Both squares must be gone before the next case. The red one of the third case, layer 1
        // and order 0, would otherwise cover the blue one of the fourth, layer 1 and order -9.
        a->Owner().Destroy();
        b->Owner().Destroy();
        engine.StepFrame(1.0 / 60);
    }
}

TEST_F(RendererTest, HiddenDisabledAndDestroyedSpritesAreNotDrawn) {
    SpriteRenderer* sr = AddSquare({0, 0}, kRed);
    EXPECT_EQ(Frame().At(100, 50), kRed);
    sr->Owner().SetActive(false);
    EXPECT_EQ(Frame().At(100, 50), kBackground);
    // Each switch is set back before the next is tried, so a background pixel has a single cause.
    sr->Owner().SetActive(true);
    sr->SetEnabled(false);
    EXPECT_EQ(Frame().At(100, 50), kBackground);
    sr->SetEnabled(true);
    sr->Owner().Destroy();
    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(Frame().At(100, 50), kBackground);
}

// Components that submit through the generic interface: world and screen space, in order.
class Overlay : public Drawable {
public:
    // Must be set before Submit runs: calling an empty std::function throws
    // std::bad_function_call.
    std::function<void(DrawList&)> draw;
    void Submit(DrawList& list) override { draw(list); }
};

TEST_F(RendererTest, ScreenSpaceDrawsOverTheWorldWhateverItsLayer) {
    SpriteRenderer* sr = AddSquare({0, 0}, kRed, 4.0f); // pixels 80..120 x 30..70
    sr->sortingLayer = 100;
    auto* ov = engine.CreateObject("ui")->AddComponent<Overlay>();
    ov->draw = [](DrawList& list) {
        const DrawLayer ui{DrawSpace::Screen, -100, 0};
        // In screen space the position is the centre in pixels, so this covers x 95..105 and y
        // 45..55 whatever the camera does. The layers, -100 here against the sprite's 100, would
        // put it underneath if they counted across spaces.
        list.Rect(ui, {100, 50}, {10, 10}, 0, Color::FromRgba8(0, 0, 255));
        // A line in world space under the sprite's layer: hidden where they overlap.
        list.Line({DrawSpace::World, 0, 0}, {-9, 0}, {9, 0}, 0.4f, Color::FromRgba8(0, 255, 0));
    };
    const Image img = Frame();
    EXPECT_EQ(img.At(100, 50), kBlue);
    EXPECT_EQ(img.At(110, 50), kRed);
    // The line is 0.4 units thick, 4 pixels, so it covers y 48..52: pixel (20, 50) is on it and
    // (20, 45) above it.
    EXPECT_EQ(img.At(20, 50), kGreen);
    EXPECT_EQ(img.At(20, 45), kBackground);
}

TEST_F(RendererTest, BackdropDrawsUnderTheWorldWhateverItsLayer) {
    SpriteRenderer* sr = AddSquare({0, 0}, kRed, 4.0f); // pixels 80..120 x 30..70
    sr->sortingLayer = -100;
    auto* backdrop = engine.CreateObject("backdrop")->AddComponent<Overlay>();
    backdrop->draw = [](DrawList& list) {
        // Backdrop shapes are placed in pixels here too: a band over the full width, y 45..55. Its
        // layer 100 against the sprite's -100 would put it on top if layers counted across spaces.
        list.Rect({DrawSpace::Backdrop, 100, 0}, {100, 50}, {200, 10}, 0, Color::White());
    };
    const Image img = Frame();
    EXPECT_EQ(img.At(100, 50), kRed);
    EXPECT_EQ(img.At(150, 50), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(img.At(150, 40), kBackground);
}

class EarlyOverlay : public Overlay {
public:
    // Runs before components of a higher order, so the order of submitting differs from the order
    // of creation.
    int ExecutionOrder() const override { return -10; }
};

TEST_F(RendererTest, TiesGoByCreationEvenWhenTheExecutionOrderDiffers) {
    AddSquare({0, 0}, kRed);
    // Created later, run earlier: still drawn over the square in the same layer and order.
    auto* late = engine.CreateObject("late")->AddComponent<EarlyOverlay>();
    late->draw = [](DrawList& list) {
        list.Rect({DrawSpace::World}, {0, 0}, {1, 1}, 0, Color::FromRgba8(0, 0, 255));
    };
    EXPECT_EQ(Frame().At(100, 50), kBlue);
}

TEST_F(RendererTest, ClipRectsBatchesAndBlendModes) {
    auto* ov = engine.CreateObject("fx")->AddComponent<Overlay>();
    ov->draw = [](DrawList& list) {
        const DrawLayer ui{DrawSpace::Screen, 0, 0};
        list.PushClip({0, 0, 50, 100});
        // Spans x 30..70, so the clip cuts it at x = 50: pixel 40 shows it and pixel 60 doesn't.
        list.Rect(ui, {50, 50}, {40, 10}, 0, Color::FromRgba8(255, 0, 0)); // only x < 50 shows
        list.PopClip();
        for (int i = 0; i < 100; ++i) // particles: one draw call
            list.Rect(ui, {150.0f + float(i % 10), 20.0f + float(i / 10)}, {1, 1}, 0,
                      Color::FromRgba8(0, 255, 0));
        list.Rect(ui, {150, 80}, {10, 10}, 0, Color::FromRgba8(0, 0, 200));
        // Additive adds to what is there: (0, 0, 200) and (100, 0, 0) make (100, 0, 200).
        list.Rect(ui, {150, 80}, {10, 10}, 0, Color::FromRgba8(100, 0, 0), BlendMode::Additive);
        list.Rect(ui, {20, 90}, {6, 6}, 0, Color{1, 1, 1, 0.5f});
    };
    const Image img = Frame();
    EXPECT_EQ(img.At(40, 50), kRed);
    EXPECT_EQ(img.At(60, 50), kBackground);
    EXPECT_EQ(img.At(155, 25), kGreen);
    EXPECT_EQ(img.At(150, 80), (Rgba8{100, 0, 200, 255}));
    const Rgba8 half = img.At(20, 90); // white at half alpha over the background
    EXPECT_NEAR(half.r, (255 + kBackground.r) / 2, 2);
    EXPECT_NEAR(half.b, (255 + kBackground.b) / 2, 2);
    // A change of clip or blend mode starts a new draw call. The last rectangle has the same
    // blending as the particles but is drawn after the additive one, so it can't join their call.
    EXPECT_EQ(renderer->Stats().drawCalls, 4u); // clipped; particles and solid; additive; half
}

TEST_F(RendererTest, TheCamerasClipLimitsTheWorldOnly) {
    AddSquare({0, 0}, kRed, 40.0f); // covers the whole screen
    auto* ov = engine.CreateObject("ui")->AddComponent<Overlay>();
    ov->draw = [](DrawList& list) {
        list.Rect({DrawSpace::Screen, 0, 0}, {10, 10}, {10, 10}, 0, Color::FromRgba8(0, 0, 255));
    };
    // In screen pixels, with the right and bottom edges left out: x 50..149 and y 20..79 show. The
    // probes sit on the last pixels inside and the first ones outside.
    camera->clip = {50, 20, 100, 60};
    Image img = Frame();
    EXPECT_EQ(img.At(50, 20), kRed);
    EXPECT_EQ(img.At(149, 79), kRed);
    EXPECT_EQ(img.At(49, 50), kBackground);
    EXPECT_EQ(img.At(100, 80), kBackground);
    EXPECT_EQ(img.At(10, 10), kBlue); // screen space, outside the clip
    // An empty clip on the camera means no limit, not that nothing shows.
    camera->clip = {};
    img = Frame();
    EXPECT_EQ(img.At(1, 50), kRed);
}

TEST_F(RendererTest, CaptureWritesAPngOfTheFrame) {
    AddSquare({-5, 0}, kRed);
    // The process id keeps test runs at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("glimmet_render_capture_" + std::to_string(getpid()) + ".png");
    // Removed first, so a file left by an earlier run can't pass for this capture.
    std::filesystem::remove(path);
    ASSERT_TRUE(renderer->CaptureToPng(path));
    const auto img = ReadPng(path);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 200);
    EXPECT_EQ(img->height, 100);
    EXPECT_EQ(img->At(50, 50), kRed);
    EXPECT_EQ(img->At(150, 50), kBackground);
    std::filesystem::remove(path);
}

TEST_F(RendererTest, RenderToImageDrawsAtTheGivenSizeAndRestoresTheScreen) {
    AddSquare({0, 0}, kRed); // 2 units: at 1080 x 1920 (192 px per unit) 384 px wide
    const Image big = renderer->RenderToImage(1080, 1920);
    ASSERT_EQ(big.width, 1080);
    ASSERT_EQ(big.height, 1920);
    EXPECT_EQ(big.At(540, 960), kRed);
    // The height sets the scale: 1920 pixels for 10 units. The square reaches 192 pixels from the
    // centre, so 180 is inside and 200 outside.
    EXPECT_EQ(big.At(540 + 180, 960 + 180), kRed);
    EXPECT_EQ(big.At(540 + 200, 960), kBackground);
    EXPECT_EQ(engine.ScreenWidth(), 200);
    EXPECT_EQ(Frame().width, 200);
    LogCapture log;
    // A side of 0 gives back an empty image and a log line instead of a picture.
    EXPECT_TRUE(renderer->RenderToImage(0, 10).Empty());
    EXPECT_TRUE(log.Contains("refused"));
}

TEST_F(RendererTest, TexturesUpdateAndBadImagesAreRefused) {
    SpriteRenderer* sr = AddSquare({0, 0}, kRed);
    EXPECT_EQ(Frame().At(100, 50), kRed);
    // Updating keeps the texture's id, so the sprite shows the new pixels without being touched.
    ASSERT_TRUE(renderer->Textures().Update(sr->sprite.texture, Solid(8, 8, kGreen)));
    EXPECT_EQ(Frame().At(100, 50), kGreen);

    LogCapture log;
    // Add returns 0 for an image it refuses.
    EXPECT_EQ(renderer->Textures().Add(Image(0, 0), "empty"), 0u);
    Image broken(4, 4);
    // A 4 x 4 image needs 16 pixels; with 3 its size and its data disagree.
    broken.pixels.resize(3);
    EXPECT_EQ(renderer->Textures().Add(broken, "broken"), 0u);
    EXPECT_FALSE(renderer->Textures().Update(999, Solid(1, 1, kRed)));
    // One for each refused call: the empty image, the broken one and the unknown id. Counted
    // before Remove, so later messages don't matter.
    EXPECT_EQ(log.Count("refused"), 3);
    // A sprite of a removed texture draws nothing rather than something else.
    renderer->Textures().Remove(sr->sprite.texture);
    EXPECT_EQ(Frame().At(100, 50), kBackground);
}

TEST_F(RendererTest, OffscreenTargetFollowsTheScreenSize) {
    AddSquare({0, 0}, kRed);
    // Changed after the renderer was made, so its target has to be resized for the next frame. The
    // square then reaches 20 pixels from the centre.
    engine.SetScreenSize(100, 200); // 20 px per unit, origin at (50, 100)
    const Image img = Frame();
    ASSERT_EQ(img.width, 100);
    ASSERT_EQ(img.height, 200);
    EXPECT_EQ(img.At(50 + 18, 100 + 18), kRed);
    EXPECT_EQ(img.At(50 + 22, 100), kBackground);
}

TEST_F(RendererTest, WithoutACameraTheScreenSpaceStillDraws) {
    camera->Owner().Destroy();
    engine.StepFrame(1.0 / 60);
    AddSquare({0, 0}, kRed);
    auto* ov = engine.CreateObject("ui")->AddComponent<Overlay>();
    ov->draw = [](DrawList& list) {
        list.Rect({DrawSpace::Screen}, {10, 10}, {4, 4}, 0, Color::FromRgba8(0, 255, 0));
    };
    const Image img = Frame();
    EXPECT_EQ(img.At(10, 10), kGreen);
    // Without a camera there is no background colour to take, and the frame is opaque black here.
    EXPECT_EQ(img.At(150, 80), (Rgba8{0, 0, 0, 255}));
}

// Draws wholly under a later opaque rectangle are left out, and only those: the picture is the
// same with the culling off.
TEST_F(RendererTest, DrawsUnderAnOpaqueRectangleAreLeftOutWithTheSamePicture) {
    TextureStore& store = renderer->Textures();
    const TextureId opaque = store.Add(Solid(4, 4, {0, 120, 0, 255}), "opaque");
    Image holed = Solid(4, 4, {0, 120, 0, 255});
    // An alpha of 254 instead of 255 is enough to make this texel not opaque. Stretched over 200 x
    // 100 pixels it covers x 150..200, y 0..25.
    holed.Set(3, 0, {0, 120, 0, 254});
    const TextureId holedTexture = store.Add(holed, "holed");
    Image ring = Solid(4, 4, {0, 120, 0, 255});
    // Stretched over the screen, the hole covers x 100..150, y 50..75. Neither rectangle below
    // lies under it, yet both are expected to be drawn: culling may draw too much but must not
    // hide too much.
    ring.Set(2, 2, {0, 120, 0, 0});
    const TextureId ringTexture = store.Add(ring, "ring");
    struct Cover {
        const char* what;
        RectF rect; // window pixels
        float rotation;
        Color color;
        TextureId texture;
        BlendMode blend;
        std::size_t culled; // of the red rectangle (40, 20, 60 x 40) and the blue one
    };
    const Color green = Color::FromRgba8(0, 120, 0);
    // The red rectangle covers x 40..100, y 20..60 and the blue one x 175..195, y 70..90. With the
    // holed texture the red one stays because it reaches above y = 25, into the row of the
    // translucent texel. With the cover from 39.5 to 100.5 it fits by half a pixel, but the pixels
    // a cover only partly fills don't count, so it stays too.
    const Cover covers[] = {
        {"the whole screen", {0, 0, 200, 100}, 0, green, 0, BlendMode::Alpha, 2},
        {"an opaque texture", {0, 0, 200, 100}, 0, Color::White(), opaque, BlendMode::Alpha, 2},
        {"a texel top right not quite opaque: the blue one, away from it, is hidden",
         {0, 0, 200, 100},
         0,
         Color::White(),
         holedTexture,
         BlendMode::Alpha,
         1},
        {"a hole in the middle",
         {0, 0, 200, 100},
         0,
         Color::White(),
         ringTexture,
         BlendMode::Alpha,
         0},
        {"a translucent colour",
         {0, 0, 200, 100},
         0,
         Color{0, 0.5f, 0, 0.99f},
         0,
         BlendMode::Alpha,
         0},
        {"additive", {0, 0, 200, 100}, 0, green, 0, BlendMode::Additive, 0},
        {"turned a little", {-100, -100, 400, 300}, 0.5f, green, 0, BlendMode::Alpha, 0},
        {"the blue one sticks out", {0, 0, 170, 100}, 0, green, 0, BlendMode::Alpha, 1},
        {"edges inside pixels, round the red one",
         {30.5f, 10.5f, 80, 60},
         0,
         green,
         0,
         BlendMode::Alpha,
         1},
        {"edges inside pixels, on the red one's edge",
         {39.5f, 19.5f, 61, 41},
         0,
         green,
         0,
         BlendMode::Alpha,
         0},
    };
    auto* ov = engine.CreateObject("fx")->AddComponent<Overlay>();
    for (const Cover& cover : covers) {
        // Holds the loop's cover by reference, so it may only be drawn within this pass; the next
        // pass replaces it before its first Frame().
        ov->draw = [&](DrawList& list) {
            const DrawLayer ui{DrawSpace::Screen, 0, 0};
            list.Rect(ui, {70, 40}, {60, 40}, 0, Color::FromRgba8(255, 0, 0));
            list.Rect(ui, {185, 80}, {20, 20}, 0, Color::FromRgba8(0, 0, 255));
            const RectF r = cover.rect;
            const Vec2 c = r.Center(), h{r.w * 0.5f, r.h * 0.5f};
            // Bottom-left, bottom-right, top-right, top-left; y runs down on the screen, so the
            // bottom has the positive y.
            const Vec2 local[4] = {{-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}, {-h.x, -h.y}};
            Vec2 corners[4];
            for (int i = 0; i < 4; ++i)
                corners[i] = c + Rotate(local[i], cover.rotation);
            list.Quad({DrawSpace::Screen, 1, 0}, corners, cover.color, cover.texture, {0, 0, 1, 1},
                      cover.blend);
            // Drawn after the cover and translucent, so it is neither hidden nor hides anything.
            list.Rect({DrawSpace::Screen, 2, 0}, {100, 50}, {30, 30}, 0, Color{1, 1, 1, 0.5f});
        };
        renderer->SetCulling(true);
        const Image culled = Frame();
        // Kept as a copy, since the frame without culling replaces the renderer's stats.
        const Renderer::FrameStats stats = renderer->Stats();
        renderer->SetCulling(false);
        const Image whole = Frame();
        EXPECT_EQ(stats.culled, cover.culled) << cover.what;
        // Compared inside EXPECT_TRUE, so a failure doesn't print the pixels of both pictures.
        EXPECT_TRUE(culled.pixels == whole.pixels) << cover.what;
        // A cover that hides nothing saves nothing, so less overdraw is expected only when
        // something was culled.
        if (cover.culled > 0) {
            EXPECT_LT(stats.overdraw, stats.overdrawBeforeCulling) << cover.what;
        }
        EXPECT_EQ(renderer->Stats().culled, 0u);
    }
}

// Overdraw: the area the frame's draws cover inside the screen and their clips, over the
// screen's area.
TEST_F(RendererTest, OverdrawCountsTheCoveredAreaInsideTheScreenAndClips) {
    auto* ov = engine.CreateObject("fx")->AddComponent<Overlay>();
    ov->draw = [](DrawList& list) {
        const DrawLayer ui{DrawSpace::Screen, 0, 0};
        list.Rect(ui, {100, 0}, {200, 100}, 0, Color{1, 0, 0, 0.5f}); // half off the screen
        // Its corners reach about 28 pixels from the centre, so it lies wholly on the screen. It
        // counts with its own area, 40 x 40, not the 3200 pixels of its bounding box.
        list.Rect(ui, {50, 50}, {40, 40}, 45, Color{0, 0, 1, 0.5f});  // turned: 1600 px
        list.PushClip({0, 0, 100, 100});
        list.Rect(ui, {100, 50}, {50, 20}, 0, Color{0, 1, 0, 0.5f}); // half in the clip
        list.PopClip();
    };
    Frame();
    // The first shows 200 x 50 = 10000 pixels and the last 25 x 20 = 500 left of x = 100, so the
    // sum is 12100 / 20000 = 0.605. All are translucent, so none hides another.
    EXPECT_NEAR(renderer->Stats().overdraw, (10000.0 + 1600 + 500) / 20000, 1e-4);
}

} // namespace

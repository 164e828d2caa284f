// bench-links: engine_render
// One offscreen frame at 1080 x 1920 of a board-like scene: 49 sprites, 20 screen-space quads
// with text labels and 200 small quads as particles would draw; and the cost of a screenshot.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>

using namespace engine;

namespace {

// Alpha is the distance from the pixel's centre to the rim, clamped to 0..1, which gives an edge
// one pixel soft. At size 128, r is 64: pixel (127, 64) lies 63.502 from the centre, so its alpha
// is 0.498 * 255, cut to 126, while the corners get 0.
Image Disc(int size, Rgba8 c) {
    Image img(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            const float a = std::fmax(0.0f, std::fmin(1.0f, r - std::sqrt(dx * dx + dy * dy)));
            img.Set(x, y, {c.r, c.g, c.b, std::uint8_t(a * 255)});
        }
    return img;
}

class Overlay : public Drawable {
public:
    float time = 0;
    void Submit(DrawList& list) override {
        const DrawLayer ui{DrawSpace::Screen, 0, 0};
        TextStyle style;
        style.size = 44;
        for (int i = 0; i < 20; ++i) {
            // Two columns of ten: 480 wide at a pitch of 520 and 80 high at a pitch of 90, so
            // boxes never overlap. The last, i = 19, starts at (560, 890).
            const RectF box{40.0f + (i % 2) * 520, 80.0f + (i / 2) * 90, 480, 80};
            list.Rect(ui, box.Center(), {box.w, box.h}, 0, Color{0.1f, 0.1f, 0.2f, 0.8f});
            list.TextInBox(ui, "Level " + std::to_string(i + 1), box, style);
        }
        // Particles: small turning quads in world space, additive as sparks are.
        for (int i = 0; i < 200; ++i) {
            // 200 steps of 0.0314 rad make about one full turn. The two remainders stretch x by 1
            // to 2.8 and y by 1 to 2.2, which scatters the quads over the board instead of along
            // one circle; 57.3 turns radians into degrees.
            const float a = i * 0.0314f + time;
            const Vec2 p{std::cos(a) * (1 + i % 7 * 0.3f), std::sin(a) * (1 + i % 5 * 0.3f)};
            list.Rect({DrawSpace::World, 2, 0}, p, {0.08f, 0.08f}, a * 57.3f,
                      Color{1, 0.8f, 0.3f, 0.9f}, BlendMode::Additive);
        }
    }
};

struct Scene {
    // Declared before the renderer, which is created from it, so it is also destroyed after it.
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    Overlay* overlay = nullptr;

    Scene() {
        renderer = Renderer::CreateOffscreen(engine);
        engine.CreateObject("camera")->AddComponent<Camera>();
        const Rgba8 colours[] = {{235, 64, 52, 255}, {66, 186, 97, 255}, {52, 140, 235, 255}};
        Sprite sprites[3];
        for (int i = 0; i < 3; ++i)
            sprites[i] = renderer->Textures().AddSprite(Disc(128, colours[i]), "disc", 200);
        for (int i = 0; i < 49; ++i) {
            Object* o = engine.CreateObject("item");
            // A 7 x 7 grid centred on the origin, from -2.04 to 2.04 on both axes. The same i % 3
            // picks angle and sprite, so each colour has one fixed angle: 0, 15 or 30 degrees.
            o->SetPosition({(i % 7 - 3) * 0.68f, (i / 7 - 3) * 0.68f});
            o->SetRotation(float(i % 3) * 15.0f); // some upright, some turned
            o->AddComponent<SpriteRenderer>()->sprite = sprites[i % 3];
        }
        overlay = engine.CreateObject("overlay")->AddComponent<Overlay>();
    }
};

void BM_OffscreenFrame(benchmark::State& state) {
    Scene scene;
    scene.renderer->RenderFrame(); // textures and text cached
    for (auto _ : state) {
        // Moves and turns the 200 quads a little each frame, while the labels keep their text.
        scene.overlay->time += 1.0f / 60;
        scene.renderer->RenderFrame();
    }
    // Read once after the loop and reported as they stand, not averaged over the iterations.
    const auto& s = scene.renderer->Stats();
    state.counters["commands"] = double(s.commands);
    state.counters["drawCalls"] = double(s.drawCalls);
    state.counters["texts"] = double(s.texts);
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

void BM_Screenshot(benchmark::State& state) {
    Scene scene;
    // Gives ReadPixels a drawn frame; done once outside the loop, so only the readback and the PNG
    // encoding are timed.
    scene.renderer->RenderFrame();
    for (auto _ : state) {
        const Image img = scene.renderer->ReadPixels();
        benchmark::DoNotOptimize(EncodePng(img).size());
    }
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

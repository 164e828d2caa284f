/*
 * Fills an engine with a camera, a walled board, a piece dropper and a small UI. The scene is
 * built in one pass; from then on the dropper works frame by frame, releasing pieces from a
 * pending count that the button only raises. Whether the engine has a physics world decides two
 * things together: walls and pieces get colliders, or the dropper moves the pieces itself. A
 * renderer is required, since every sprite is made in its texture store.
 */
#include "apps/glimmet/DemoScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

using namespace engine;

namespace {

constexpr int kColumns = 7;
constexpr float kColumnWidth = 0.72f;
constexpr float kFloorY = -3.8f;
constexpr float kWallHeight = 4.4f;
constexpr float kPieceRadius = 0.32f;
constexpr int kMaxPieces = 49;
// Comes to 1.1, half a unit above the wall tops at 0.6. That is more than the piece radius, so a
// new piece starts clear of the walls.
constexpr float kDropY = kFloorY + kWallHeight + 0.5f;

// The number of colours also sizes the dropper's sprite array and bounds its random colour choice.
const std::array<Rgba8, 6> kPieceColours{{{235, 64, 52, 255},
                                          {246, 178, 35, 255},
                                          {66, 186, 97, 255},
                                          {52, 140, 235, 255},
                                          {158, 84, 222, 255},
                                          {240, 110, 180, 255}}};

/// A disc with a soft rim and a highlight, drawn into an image.
Image DiscImage(Rgba8 colour, int size) {
    Image img(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The rim fades over one pixel: at size 64, r is 32, so a distance of 31 is opaque,
            // 31.5 half covered and 32 clear.
            const float coverage = std::clamp(r - d, 0.0f, 1.0f);
            // The highlight is centred off the middle, towards the image's origin corner, and
            // fades to nothing at 0.9 r from there.
            const float hx = dx + r * 0.3f, hy = dy + r * 0.35f;
            const float light =
                std::clamp(1.0f - std::sqrt(hx * hx + hy * hy) / (r * 0.9f), 0.0f, 1.0f);
            const float shade = 0.75f + 0.25f * (1.0f - d / r);
            auto ch = [&](std::uint8_t c) {
                // The sum can pass 255, so it is clamped before the narrowing cast. Near the
                // centre, a channel of 235 gains about 56 from the highlight and would reach 291.
                return std::uint8_t(std::clamp(c * shade + 255 * light * 0.45f, 0.0f, 255.0f));
            };
            img.Set(x, y, {ch(colour.r), ch(colour.g), ch(colour.b), std::uint8_t(coverage * 255)});
        }
    }
    return img;
}

/// A rectangle with rounded corners of radius `radius` pixels.
Image RoundedRectImage(int w, int h, int radius, Rgba8 colour) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Finds the nearest point of the rectangle inset by the radius; inside it the distance
            // is 0 and the pixel opaque. Needs 2 * radius no larger than w or h, or clamp gets a
            // reversed range.
            const float cx = std::clamp(x + 0.5f, float(radius), float(w - radius));
            const float cy = std::clamp(y + 0.5f, float(radius), float(h - radius));
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float coverage =
                std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            img.Set(x, y, {colour.r, colour.g, colour.b, std::uint8_t(coverage * colour.a)});
        }
    }
    return img;
}

// Centres the columns on x = 0: column 0 lies at -2.16, column 3 at 0 and column 6 at 2.16.
float ColumnX(int column) {
    return (column - (kColumns - 1) * 0.5f) * kColumnWidth;
}

/// Drops pieces into the columns; without physics it moves them itself.
class DemoDropper : public Component {
public:
    std::array<Sprite, kPieceColours.size()> pieces;
    int pending = 21; // pieces still to drop

    // Presses add up; the extra pieces still leave one at a time at the usual pace.
    void DropMore() { pending += 14; }

protected:
    void OnFrame() override {
        const bool physics = PhysicsWorld::Of(Host()) != nullptr;
        _sinceDrop += Host().DeltaTime();
        // At most one piece per frame, and the timer restarts from zero, so a long frame causes no
        // burst. At 60 frames a second a piece leaves every 8 frames.
        if (pending > 0 && _sinceDrop >= 0.12f) {
            _sinceDrop = 0;
            --pending;
            Drop(physics);
        }
        if (!physics) Drift();
    }

private:
    void Drop(bool physics) {
        // The oldest piece makes room once the board is full.
        if (int(_dropped.size()) >= kMaxPieces) {
            // The object may already be gone; its entry is removed either way, which keeps the
            // list within kMaxPieces.
            if (Object* old = _dropped.front().Get()) old->Destroy();
            _dropped.erase(_dropped.begin());
        }
        const int column = Host().Rng().Range(0, kColumns);
        // Used as an index into pieces, so the upper bound must be exclusive.
        const int colour = Host().Rng().Range(0, int(pieces.size()));
        Object* o = Host().CreateObject("piece");
        o->SetPosition({ColumnX(column) + Host().Rng().Range(-0.02f, 0.02f), kDropY});
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = pieces[std::size_t(colour)];
        sr->sortingOrder = 1;
        if (physics) {
            auto* body = o->AddComponent<Rigidbody2D>();
            // The same speed as the drift used without physics.
            body->SetVelocity({0, -2});
            o->AddComponent<CircleCollider2D>()->SetRadius(kPieceRadius);
        }
        _dropped.emplace_back(o);
    }
    void Drift() {
        for (const Ref<Object>& ref : _dropped) {
            Object* o = ref.Get();
            if (!o) continue;
            Vec3 p = o->Position();
            p.y -= 2.0f * Host().DeltaTime();
            // Wraps once the piece's lower edge would pass the floor, at y = -3.48. From 1.1 down
            // at 2 units a second, a pass takes about 2.3 s.
            if (p.y < kFloorY + kPieceRadius) p.y = kDropY;
            o->SetPosition(p);
            o->SetRotation(o->Rotation() + 90.0f * Host().DeltaTime());
        }
    }
    // Oldest first, as new pieces go to the back; Drop relies on this to pick the one to remove.
    std::vector<Ref<Object>> _dropped;
    float _sinceDrop = 0;
};

Object* AddWall(Engine& engine, const Sprite& sprite, Vec2 center, Vec2 size) {
    Object* o = engine.CreateObject("wall");
    o->SetPosition(center);
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    sr->size = size;
    // The collider takes the sprite's size, so what is drawn is what pieces hit.
    if (PhysicsWorld::Of(engine)) o->AddComponent<BoxCollider2D>()->SetSize(size);
    return o;
}

Text* AddLabel(Engine& engine, Object* canvas, const std::string& text, Vec2 at, float size,
               Color colour, bool bold = false) {
    Object* o = engine.CreateObject("label", canvas);
    o->SetLocalPosition(at);
    auto* t = o->AddComponent<Text>();
    t->SetText(text);
    t->size = {1000, size * 1.4f};
    t->fontSize = size;
    t->color = colour;
    t->bold = bold;
    return t;
}

} // namespace

void BuildDemoScene(Engine& engine) {
    Renderer* renderer = engine.Service<Renderer>();
    if (!renderer) {
        Log::Error("demo: no renderer, nothing to show");
        return;
    }
    TextureStore& textures = renderer->Textures();

    auto* camera = engine.CreateObject("Main Camera")->AddComponent<Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = Color::FromRgba8(24, 26, 44);

    // The board: a floor and the walls between the columns.
    const Sprite wall = textures.AddSprite(Image(4, 4, PackRgba(90, 96, 130, 255)), "wall", 4);
    const float halfWidth = kColumns * kColumnWidth * 0.5f;
    // The centre sits half the thickness below kFloorY, which puts the floor's top surface exactly
    // there.
    AddWall(engine, wall, {0, kFloorY - 0.1f}, {halfWidth * 2 + 0.2f, 0.2f});
    // Seven columns need eight walls, hence <=; x runs from -2.52 to 2.52.
    for (int i = 0; i <= kColumns; ++i) {
        const float x = -halfWidth + i * kColumnWidth;
        AddWall(engine, wall, {x, kFloorY + kWallHeight * 0.5f}, {0.05f, kWallHeight});
    }

    auto* dropper = engine.CreateObject("dropper")->AddComponent<DemoDropper>();
    // The scale is 64 / 0.64 = 100 pixels per unit, which draws the disc as wide as its collider.
    // The sprites must be set before the first frame, when dropping can begin.
    for (std::size_t i = 0; i < kPieceColours.size(); ++i)
        dropper->pieces[i] = textures.AddSprite(
            DiscImage(kPieceColours[i], 64), "piece" + std::to_string(i), 64 / (2 * kPieceRadius));

    // The UI: a title, one label per language and a button.
    Object* canvasObject = engine.CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* title = AddLabel(engine, canvasObject, "Glimmet", {0, 840}, 120, Color::White(), true);
    title->outline = 6;
    title->outlineColor = Color::FromRgba8(120, 60, 200);
    const char* const samples[] = {"English: Level complete!",    "Русский: Уровень пройден!",
                                   "Français : Niveau terminé !", "Deutsch: Level geschafft!",
                                   "Español: ¡Nivel completado!", "中文：关卡完成！"};
    // Six lines, 78 apart, run from 700 down to 310.
    float y = 700;
    for (const char* s : samples) {
        AddLabel(engine, canvasObject, s, {0, y}, 52, Color::FromRgba8(230, 232, 255));
        y -= 78;
    }

    Object* buttonObject = engine.CreateObject("Drop button", canvasObject);
    buttonObject->SetLocalPosition({0, -830});
    auto* image = buttonObject->AddComponent<UiImage>();
    image->size = {480, 140};
    image->sprite =
        textures.AddSprite(RoundedRectImage(480, 140, 60, {246, 178, 35, 255}), "button");
    auto* button = buttonObject->AddComponent<Button>();
    button->size = image->size;
    // The listener holds a Ref, not the raw pointer, so a press after the dropper is gone does
    // nothing.
    Ref<DemoDropper> target(dropper);
    button->AddListener([target] {
        if (DemoDropper* d = target.Get()) d->DropMore();
    });
    // Its position is relative to the button, and the default 1000-wide box is replaced by one no
    // wider than the button.
    AddLabel(engine, buttonObject, "Drop more", {0, 0}, 60, Color::FromRgba8(40, 30, 20), true)
        ->size = {480, 100};
}

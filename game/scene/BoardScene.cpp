#include "game/scene/BoardScene.h"

#include "engine/core/Engine.h"
#include "engine/fx/Animation.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipArea.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/art/Palette.h"
#include "game/art/SpriteSheet.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"
#include "game/board/ListOfParticlesToChangeColor.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

AnimationTrack Track(AnimatedProperty p, std::vector<Keyframe> keys, bool smooth = true) {
    return AnimationTrack{p, std::move(keys), smooth};
}

SpriteRenderer* AddSprite(Object* o, const Sprite& sprite, int order, Vec2 size = {0, 0}) {
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    r->sortingOrder = order;
    r->size = size;
    return r;
}

// A burst of particles that takes its item's colour, thrown along each of `angles` (degrees
// from +y), over a white flash of `flashSize` world units that reads as the blast itself.
Template Explosion(std::string name, int burst, float speed, float spread,
                   std::vector<float> angles, float flashSize) {
    // The function runs after Explosion has returned, so it captures copies of all the parameters.
    return Template{name, [=](Engine& e) {
                        Object* root = e.CreateObject(name);
                        auto* tint = root->AddComponent<ListOfParticlesToChangeColor>();
                        // The burst count applies to each emitter, not to the whole explosion: a
                        // stripe with 36 and two angles throws 72 particles.
                        for (float angle : angles) {
                            Object* emitter = e.CreateObject("Particles", root);
                            emitter->SetLocalRotation(angle);
                            auto* ps = emitter->AddComponent<ParticleSystem>();
                            ps->burstCount = burst;
                            // Speeds spread from 45 percent up to the full value, for a bomb 3.375
                            // to 7.5, so the debris fills an area instead of forming a thin ring.
                            ps->speedMin = speed * 0.45f;
                            ps->speedMax = speed;
                            ps->spreadDegrees = spread;
                            ps->sizeMin = 0.1f;
                            ps->sizeMax = 0.22f;
                            ps->gravity = {0, -2.0f};
                            ps->duration = 0.2f;
                            ps->sortingOrder = 30;
                            // An emitter missing from this list would not be reached by the
                            // tinting component.
                            tint->ParticleSystems.push_back(ps);
                        }
                        // A size of zero or less leaves the flash out.
                        if (flashSize > 0) {
                            // Not tinted: the flash stays white hot.
                            auto* flash =
                                e.CreateObject("Flash", root)->AddComponent<ParticleSystem>();
                            flash->burstCount = 6;
                            flash->speedMin = 0.1f;
                            flash->speedMax = 0.6f;
                            flash->sizeMin = flashSize * 0.7f;
                            flash->sizeMax = flashSize;
                            flash->lifeMin = 0.12f;
                            flash->lifeMax = 0.22f;
                            flash->fadeOut = 0.8f;
                            flash->gravity = {0, 0};
                            flash->duration = 0.2f;
                            flash->blend = BlendMode::Additive;
                            flash->sortingOrder = 31;
                            flash->SetStartColor({1.0f, 0.93f, 0.75f, 0.65f});
                        }
                        return root;
                    }};
}

// The overlay is exactly as large as an item's picture, so it covers the item when placed at its
// centre.
Template Decoration(std::string name, Sprite sprite, int order) {
    return Template{
        name, [=](Engine& e) {
            Object* root = e.CreateObject(name);
            AddSprite(root, sprite, order, {BoardLayout::kItemSize, BoardLayout::kItemSize});
            return root;
        }};
}

// An item has three levels: the root carries the physics, "SpriteHandler" the select and delete
// clips, and "Sprite" the picture with its ice and package clips. Keeping them apart lets the
// scales multiply instead of overwriting each other, for example 1.18 times 1.08 when a package is
// selected, and leaves the collider on the root at its own size.
Template ItemTemplate(Template iceExplode, Template bombExplode, Template stripeExplode,
                      Template crossExplode) {
    return Template{
        "Fruit", [=](Engine& e) {
            Object* root = e.CreateObject("Fruit");
            auto* body = root->AddComponent<Rigidbody2D>();
            body->SetFixedRotation(true);
            body->SetGravityScale(BoardLayout::kItemGravityScale);
            body->SetMaxSpeed(BoardLayout::kItemMaxFallSpeed);
            auto* box = root->AddComponent<BoxCollider2D>();
            // Box2D keeps a skin of about 0.01 between touching shapes: take it off
            // the size so that a stack's pitch is the cell size.
            box->SetSize({BoardLayout::kItemSize - 0.01f, BoardLayout::kItemSize - 0.01f});
            // With friction, items would drag on the walls and on neighbouring columns while
            // falling.
            box->SetFriction(0.0f);

            Object* handler = e.CreateObject("SpriteHandler", root);
            auto* handlerAnim = handler->AddComponent<Animation>();
            AnimationClip select{"FruitSelect",
                                 {Track(AnimatedProperty::Scale,
                                        {{0, 1.0f}, {0.12f, 1.18f}, {0.5f, 1.08f}, {0.9f, 1.18f}})},
                                 true};
            // Shrinking starts at 1.15, inside the 1.08 to 1.18 range of the select pulse, so a
            // selected item passes into it without a large jump in size.
            AnimationClip remove{"FruitDelete",
                                 {Track(AnimatedProperty::Scale, {{0, 1.15f}, {0.28f, 0.0f}}),
                                  Track(AnimatedProperty::Rotation, {{0, 0}, {0.28f, 90}})},
                                 false};
            handlerAnim->AddClip(select);
            handlerAnim->AddClip(remove);

            Object* spriteObject = e.CreateObject("Sprite", handler);
            // No picture is assigned yet. The fixed size makes whatever picture comes later fill
            // the same square.
            AddSprite(spriteObject, Sprite{}, 10, {BoardLayout::kItemSize, BoardLayout::kItemSize});
            auto* spriteAnim = spriteObject->AddComponent<Animation>();
            spriteAnim->AddClip(
                {"ItemIceAnimation",
                 {Track(AnimatedProperty::TintB, {{0, 1.0f}, {0.8f, 0.85f}, {1.6f, 1.0f}})},
                 true});
            spriteAnim->AddClip(
                {"ItemPackageAnimation",
                 {Track(AnimatedProperty::Scale, {{0, 1.0f}, {0.35f, 1.08f}, {0.7f, 1.0f}})},
                 true});

            // Placed under the root and not under the handler, so whatever is attached here
            // neither pulses nor spins with the item's clips.
            Object* ice = e.CreateObject("PlaceOfIce", root);
            // Added after the children because its fields point to them. The explosion templates
            // are copied into each item.
            auto* fruit = root->AddComponent<Fruit>();
            fruit->FruitSpriteHandler = handlerAnim;
            fruit->FruitSprite = spriteObject->GetComponent<SpriteRenderer>();
            fruit->PlaceOfIce = ice;
            fruit->PrefabIceExplode = iceExplode;
            fruit->PrefabBombExplode = bombExplode;
            fruit->PrefabStripeExplode = stripeExplode;
            fruit->PrefabCrossExplode = crossExplode;
            return root;
        }};
}

// A pop-up rises from its item and fades; it goes on its own after its clip.
Template ScorePopup(std::string name, Sprite sprite) {
    return Template{
        name, [=](Engine& e) {
            Object* root = e.CreateObject(name);
            auto* r = AddSprite(root, sprite, 40);
            // The width is fixed and the height follows the picture: 128 by 64 pixels gives 0.64
            // by 0.32. A picture without width would divide by zero, so the ratio 0.5 is used
            // instead.
            r->size = {
                0.64f,
                0.64f * (sprite.rect.w > 0 ? float(sprite.rect.h) / float(sprite.rect.w) : 0.5f)};
            auto* anim = root->AddComponent<Animation>();
            // Opacity stays full until 0.5 and reaches zero at 0.8, the same time as the Destroy
            // below. Change the clip's length and that delay together, or the pop-up is cut short
            // or lingers unseen.
            anim->AddClip({"Rise",
                           {Track(AnimatedProperty::PositionX, {{0, 0}, {0.8f, 0}}),
                            Track(AnimatedProperty::PositionY, {{0, 0.1f}, {0.8f, 0.9f}}),
                            Track(AnimatedProperty::TintA, {{0, 1}, {0.5f, 1}, {0.8f, 0}})},
                           false});
            anim->playAutomatically = true;
            root->Destroy(0.8f);
            return root;
        }};
}

Template LineTemplate(Sprite sprite) {
    return Template{"Line", [=](Engine& e) {
                        Object* root = e.CreateObject("Line");
                        // The quarter turn sits on a child, which leaves the root's own rotation
                        // free for aiming the line.
                        Object* bar = e.CreateObject("Bar", root);
                        bar->SetLocalRotation(
                            90); // the picture is horizontal; the line lies along y
                        auto* r = AddSprite(bar, sprite, 20, {0.72f, 0.16f});
                        r->color = Color{1, 1, 1, 0.9f};
                        return root;
                    }};
}

// Unlike an item, the box gets no Rigidbody2D, so gravity does not move it. The centre is local to
// the parent.
void AddStaticBox(Engine& e, Object* parent, const char* name, Vec2 center, Vec2 size) {
    Object* o = e.CreateObject(name, parent);
    o->SetLocalPosition({center.x, center.y, 0});
    o->AddComponent<BoxCollider2D>()->SetSize(size);
}

Text* AddLabel(Engine& e, Object* parent, const char* name, Vec2 at, float fontSize) {
    Object* o = e.CreateObject(name, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    auto* t = o->AddComponent<Text>();
    t->fontSize = fontSize;
    t->size = {300, fontSize * 1.4f};
    t->bold = true;
    t->outline = 3;
    return t;
}

} // namespace

Object* BuildBoard(Engine& e, const GameSprites& sprites, Object* panelTop) {
    Object* cameraObject = e.CreateObject("Main Camera");
    cameraObject->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = BoardLayout::kCameraSize;

    Object* root = e.CreateObject("Game");
    auto* board = root->AddComponent<GlimmetScript>();

    Object* backdrop = e.CreateObject("Board Panel", root);
    backdrop->SetLocalPosition({0.0f, BoardLayout::kParentY + BoardLayout::RestLocalY(3), 0});
    AddSprite(backdrop, sprites.Get("board_panel"), -10, {4.9f, 4.9f});

    Object* fruits = e.CreateObject("Fruits", root);
    fruits->SetLocalPosition({0, BoardLayout::kParentY, 0});
    // Items show only inside the board's frame: new ones come in at its top edge.
    auto* frame = fruits->AddComponent<ClipArea>();
    frame->offset = {0, BoardLayout::RestLocalY(3)};
    frame->size = {4.8f, 4.8f};
    Object* effects = e.CreateObject("Effects", root);

    // Floor and outer walls, beside the items' parent (whose children all go at a level start);
    // the items are squares with fixed rotation, so they stack straight.
    Object* walls = e.CreateObject("Walls", root);
    walls->SetLocalPosition({0, BoardLayout::kParentY, 0});
    AddStaticBox(e, walls, "Floor", {0, BoardLayout::kFloorLocalY - 0.5f}, {6.0f, 1.0f});
    // The walls reach far above the highest spawn point: a refill raised above items still
    // falling in its column must not come down on a wall's top corner and stay there.
    // They stand 0.25 clear of the edge columns' items, beyond the reach of Box2D's contact
    // search (0.1 round each shape) and margin: nothing pushes an item sideways, so a wall
    // within reach only added a contact to test, and to solve, for each of those items at
    // every step.
    AddStaticBox(e, walls, "Left", {-2.0f - 0.31f - 0.75f, 18.0f}, {1.0f, 44.0f});
    AddStaticBox(e, walls, "Right", {2.02f + 0.31f + 0.75f, 18.0f}, {1.0f, 44.0f});

    Object* panel = panelTop ? panelTop : root;
    board->LevelCurrent = AddLabel(e, panel, "Level", {-380, 880}, 54);
    board->ScoreCurrent = AddLabel(e, panel, "Score", {0, 880}, 64);
    board->ScoreGoal = AddLabel(e, panel, "Target", {380, 880}, 54);
    board->ItemsCount = AddLabel(e, panel, "Chain", {0, 760}, 48);
    Object* bar = e.CreateObject("TimeBar", panel);
    bar->SetLocalPosition({0, 680, 0});
    auto* barImage = bar->AddComponent<UiImage>();
    barImage->SetSprite(sprites.Get("timebar_fill"));
    barImage->size = {900, 40};
    board->TimeBar = barImage;

    board->ParentOfFruits = fruits;
    board->ParentOfTempEffects = effects;
    for (int i = 0; i < art::kBackgroundCount; ++i)
        board->BackGroundSprite.push_back(sprites.Get("background_" + std::to_string(i)));
    for (int c = 0; c < 8; ++c)
        board->FruiteSprites.push_back(sprites.Get("item_" + std::to_string(c)));
    for (const art::Color& c : art::kItemColors)
        board->FruiteColors.push_back(Color{c.r, c.g, c.b, c.a});

    const Template iceExplode = Explosion("IceExplode", 24, 3.0f, 360, {0}, 0.5f);
    // A bomb: a wide ring of debris over a big flash; a stripe: two jets both ways along its
    // line (a cross is two stripes, crossed).
    const Template bombExplode = Explosion("BombExplode", 90, 7.5f, 360, {0}, 1.8f);
    const Template stripeExplode = Explosion("StripeExplode", 36, 11.0f, 6, {-90, 90}, 0.9f);
    board->FruitsPrefab = ItemTemplate(iceExplode, bombExplode, stripeExplode,
                                       stripeExplode); // a cross: two, crossed
    board->PrefabIce = Decoration("Ice", sprites.Get("ice"), 12);
    board->PrefabBomb = Decoration("Bomb", sprites.Get("bomb"), 12);
    board->PrefabStripe = Decoration("Stripe", sprites.Get("stripe_h"), 12);
    board->PrefabCross = Decoration("Cross", sprites.Get("cross"), 12);
    board->LinePrefab = LineTemplate(sprites.Get("line"));
    const auto& popups = art::ScorePopupNames();
    for (const auto& name : popups)
        board->ScoreEffects.push_back(ScorePopup(name, sprites.Get(name)));
    return root;
}

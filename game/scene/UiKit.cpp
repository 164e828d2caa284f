/*
 * Creates ready-made interface pieces under a given parent and returns the object or component the
 * caller will go on to adjust. Placement goes through Node; Image and Label add one visible
 * component to such a node, and the buttons, the switch and the window are assembled from these.
 * Nothing is remembered between calls, so the caller wires up whatever it needs from the returned
 * pointer.
 */
#include "game/scene/UiKit.h"

#include "engine/core/Engine.h"
#include "engine/fx/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/DisintegrateImage.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/board/StarUi.h"
#include "game/scene/GameSprites.h"
#include "game/scene/ScreenScaling.h"

using namespace engine;

namespace ui {

Object* Node(Engine& e, Object* parent, const std::string& name, Vec2 at) {
    Object* o = e.CreateObject(name, parent);
    // The position is local to the parent, so moving or scaling a parent carries its children
    // along.
    o->SetLocalPosition(Vec3(at));
    return o;
}

UiImage* Image(Engine& e, Object* parent, const std::string& name, const Sprite& sprite, Vec2 at,
               Vec2 size, Color color) {
    auto* image = Node(e, parent, name, at)->AddComponent<UiImage>();
    image->SetSprite(sprite);
    image->size = size;
    image->color = color;
    return image;
}

Text* Label(Engine& e, Object* parent, const std::string& name, const std::string& term, Vec2 at,
            Vec2 size, float fontSize, Color color) {
    Object* o = Node(e, parent, name, at);
    auto* text = o->AddComponent<engine::Text>();
    text->size = size;
    text->fontSize = fontSize;
    text->color = color;
    text->bold = true;
    // The outline grows with the text: size 48 gets an outline of 3.
    text->outline = fontSize / 16;
    // Without a term the text stays under the caller's control, which Switch relies on for its "O"
    // and "I".
    if (!term.empty()) o->AddComponent<LocalizedText>(term);
    return text;
}

Button* TextButton(Engine& e, const GameSprites& sprites, Object* parent, const std::string& name,
                   const std::string& term, Vec2 at, Vec2 size, std::function<void()> onPress,
                   Color color) {
    Object* o = Node(e, parent, name, at);
    auto* face = o->AddComponent<UiImage>();
    face->SetSprite(sprites.Get("button"));
    face->size = size;
    face->color = color;
    auto* button = o->AddComponent<Button>();
    button->size = size;
    // An empty function is not registered, since calling one would throw. The button is then still
    // built, and a listener can be added later.
    if (onPress) button->AddListener(std::move(onPress));
    // The label leaves 20 units free on each side and takes 42% of the height: a button 140 high
    // gets text of size 58.8.
    Label(e, o, "Label", term, {0, 4}, {size.x - 40, size.y}, size.y * 0.42f);
    return button;
}

Button* IconButton(Engine& e, const GameSprites& sprites, Object* parent, const std::string& name,
                   const std::string& icon, Vec2 at, float size, std::function<void()> onPress,
                   Color color) {
    Object* o = Node(e, parent, name, at);
    auto* face = o->AddComponent<UiImage>();
    face->SetSprite(sprites.Get("button"));
    face->size = {size, size};
    face->color = color;
    auto* button = o->AddComponent<Button>();
    button->size = {size, size};
    if (onPress) button->AddListener(std::move(onPress));
    // The icon is a child at 62% of the face, so a button of 130 shows a picture of about 81.
    Image(e, o, "Icon", sprites.Get(icon), {0, 0}, {size * 0.62f, size * 0.62f});
    return button;
}

// A sliding switch: off is a grey track with the knob on the left, on a green track with the
// knob on the right; "O" and "I" mark the states in every language.
Toggle* Switch(Engine& e, const GameSprites& sprites, Object* parent, const std::string& name,
               Vec2 at) {
    const Sprite slab = sprites.Get("button");
    Object* o = Node(e, parent, name, at);
    auto* face = o->AddComponent<UiImage>();
    face->SetSprite(slab);
    face->size = {190, 100};
    face->color = {0.42f, 0.40f, 0.50f, 1};
    auto* toggle = o->AddComponent<Toggle>();
    toggle->size = {190, 100};
    // The mark sits on the side that the knob leaves free.
    Label(e, o, "OffMark", "", {38, 4}, {70, 70}, 50)->SetText("O");
    // The knob is 84 wide around x -45, so it ends 8 units short of the track's left edge at -95;
    // the "on" knob mirrors this.
    Image(e, o, "OffKnob", slab, {-45, 0}, {84, 80}, {0.92f, 0.92f, 0.95f, 1});
    // This opaque track has the same size as the grey one and covers it completely. Its mark and
    // knob are its children, so showing or hiding this one object changes the whole look.
    UiImage* on = Image(e, o, "Checkmark", slab, {0, 0}, {190, 100}, {0.30f, 0.78f, 0.36f, 1});
    Label(e, &on->Owner(), "OnMark", "", {-38, 4}, {70, 70}, 50)->SetText("I");
    Image(e, &on->Owner(), "OnKnob", slab, {45, 0}, {84, 80}, {1, 1, 1, 1});
    toggle->onGraphic = &on->Owner();
    return toggle;
}

// Adds the effect to an object whose picture the caller has already made, as BuildStars does.
void MaterialisingStar(Object& star) {
    auto* look = star.AddComponent<DisintegrateImage>();
    look->amount = 1;
    look->grid = 5;
    look->drift = 0.5f;
    look->settleSeconds = 0.55f;
    star.AddComponent<StarUi>();
}

// Returns the outer node, not the panel, so hiding the result hides the shade and the contents
// together.
Object* Window(Engine& e, const GameSprites& sprites, Object* parent, const std::string& name,
               Vec2 panelSize, const std::string& titleTerm) {
    Object* w = Node(e, parent, name);
    UiImage* shade = Image(e, w, "Shade", Sprite{}, {0, 0}, screen::kCoverSize, kShade);
    shade->raycastTarget = true; // what lies beneath gets no presses
    Image(e, w, "Panel", sprites.Get("window"), {0, 0}, panelSize, kPanel);
    // The title hangs 90 below the panel's top edge: a panel 1500 high puts it at y 660.
    if (!titleTerm.empty())
        Label(e, w, "Title", titleTerm, {0, panelSize.y * 0.5f - 90}, {panelSize.x - 80, 110}, 78,
              kAccent);
    return w;
}

} // namespace ui

#include "game/scene/UiKit.h"

#include "engine/core/Engine.h"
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
    text->outline = fontSize / 16;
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
    if (onPress) button->AddListener(std::move(onPress));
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
    Image(e, o, "Icon", sprites.Get(icon), {0, 0}, {size * 0.62f, size * 0.62f});
    return button;
}

Toggle* Switch(Engine& e, const GameSprites& sprites, Object* parent, const std::string& name,
               Vec2 at) {
    Object* o = Node(e, parent, name, at);
    auto* face = o->AddComponent<UiImage>();
    face->SetSprite(sprites.Get("button"));
    face->size = {150, 110};
    face->color = {0.25f, 0.22f, 0.40f, 1};
    auto* toggle = o->AddComponent<Toggle>();
    toggle->size = {150, 110};
    UiImage* mark = Image(e, o, "Checkmark", sprites.Get("button"), {0, 0}, {110, 76},
                          {0.35f, 0.85f, 0.45f, 1});
    toggle->onGraphic = &mark->Owner();
    return toggle;
}

void MaterialisingStar(Object& star) {
    auto* look = star.AddComponent<DisintegrateImage>();
    look->amount = 1;
    look->grid = 5;
    look->drift = 0.5f;
    look->settleSeconds = 0.55f;
    star.AddComponent<StarUi>();
}

Object* Window(Engine& e, const GameSprites& sprites, Object* parent, const std::string& name,
               Vec2 panelSize, const std::string& titleTerm) {
    Object* w = Node(e, parent, name);
    UiImage* shade = Image(e, w, "Shade", Sprite{}, {0, 0}, screen::kCoverSize, kShade);
    shade->raycastTarget = true; // what lies beneath gets no presses
    Image(e, w, "Panel", sprites.Get("window"), {0, 0}, panelSize, kPanel);
    if (!titleTerm.empty())
        Label(e, w, "Title", titleTerm, {0, panelSize.y * 0.5f - 90}, {panelSize.x - 80, 110}, 78,
              kAccent);
    return w;
}

} // namespace ui

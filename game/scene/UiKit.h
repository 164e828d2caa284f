#pragma once
// Small builders for the start scene's UI: panels, labels, buttons, toggles, icons.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Engine;
class Object;
class Text;
class Toggle;
class UiImage;
} // namespace engine
class GameSprites;

namespace ui {

/// A listener that calls `f` on `target` while it lives (a button outliving its target does
/// nothing).
template <class T, class F> std::function<void()> Call(T* target, F f) {
    engine::Ref<T> ref(target);
    return [ref, f] {
        if (T* t = ref.Get()) f(*t);
    };
}

inline constexpr engine::Color kPanel{0.16f, 0.13f, 0.30f, 1.0f}; // opaque: nothing shows through
inline constexpr engine::Color kAccent{1.0f, 0.72f, 0.18f, 1.0f};
inline constexpr engine::Color kButton{0.33f, 0.62f, 1.0f, 1.0f};
inline constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.55f};

/// An object at a canvas position under a parent.
engine::Object* Node(engine::Engine& e, engine::Object* parent, const std::string& name,
                     engine::Vec2 at = {});
engine::UiImage* Image(engine::Engine& e, engine::Object* parent, const std::string& name,
                       const engine::Sprite& sprite, engine::Vec2 at, engine::Vec2 size,
                       engine::Color color = engine::Color::White());
/// A label showing the translation of `term` (or fixed text when `term` is empty).
engine::Text* Label(engine::Engine& e, engine::Object* parent, const std::string& name,
                    const std::string& term, engine::Vec2 at, engine::Vec2 size, float fontSize,
                    engine::Color color = engine::Color::White());
/// A rounded button with a label (a term) or an icon.
engine::Button* TextButton(engine::Engine& e, const GameSprites& sprites, engine::Object* parent,
                           const std::string& name, const std::string& term, engine::Vec2 at,
                           engine::Vec2 size, std::function<void()> onPress,
                           engine::Color color = kButton);
engine::Button* IconButton(engine::Engine& e, const GameSprites& sprites, engine::Object* parent,
                           const std::string& name, const std::string& icon, engine::Vec2 at,
                           float size, std::function<void()> onPress,
                           engine::Color color = kButton);
/// An on/off switch: a box that shows a check mark while on.
engine::Toggle* Switch(engine::Engine& e, const GameSprites& sprites, engine::Object* parent,
                       const std::string& name, engine::Vec2 at);
/// Makes a star image materialise from fragments each time it is shown.
void MaterialisingStar(engine::Object& star);
/// A full-screen window: a shade that blocks presses to what is beneath, and a panel.
engine::Object* Window(engine::Engine& e, const GameSprites& sprites, engine::Object* parent,
                       const std::string& name, engine::Vec2 panelSize,
                       const std::string& titleTerm);

} // namespace ui

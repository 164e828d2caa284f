#pragma once
// The UI canvas: the root of a tree of UI elements laid out in design pixels (1080 x 1920
// portrait), letterboxed onto the screen and drawn over the world.
//
// Every UiElement on the canvas's object or below it belongs to it (a nested Canvas takes its own
// subtree). An element's box is its `size` centred on its object, placed by the object's
// transform relative to the canvas object: positions and sizes are canvas pixels, origin at
// the canvas centre, y up. Hidden objects and disabled elements neither draw nor take presses.
//
// Drawing order: elements in tree order (depth first, components in the order they were
// added), then stably by sortingOrder; canvases by their own sortingOrder, then creation.
//
// Presses: each frame the canvas reads the engine's pointer. A press belongs to the topmost
// raycast target under the pointer when it went down (what it covers gets nothing); the
// Selectable that handles that target (on its object or the nearest ancestor) is pressed when
// the pointer goes up over the same Selectable.
//
// Looks: while held down, an interactable Selectable and the elements it handles draw at
// kPressedScale about its centre; a Selectable that is not interactable draws greyed
// (UiPaint::disabled), takes no press look and runs no listener, so it makes no sound either.
#include "engine/core/Handle.h"
#include "engine/render/Drawable.h"
#include "engine/ui/CanvasFit.h"
#include "engine/ui/UiElement.h"

#include <vector>

namespace engine {

class Selectable;

class Canvas : public Drawable {
public:
    Vec2 designSize{1080, 1920};
    /// Canvases with a higher order draw above the others and take presses first.
    int sortingOrder = 0;
    /// Draws before the world instead of over it (a background picture); takes no presses.
    bool behindWorld = false;
    /// Scales the design by the screen's height alone, instead of fitting it whole: the width
    /// may overflow; a scene that does this shrinks what must stay whole itself.
    bool matchHeight = false;
    static constexpr float kPressedScale = 0.94f;

    /// The fit of the design on the engine's current screen size.
    CanvasFit Fit() const;
    Vec2 ScreenToCanvas(Vec2 screen) const { return Fit().ScreenToCanvas(screen); }
    Vec2 CanvasToScreen(Vec2 canvas) const { return Fit().CanvasToScreen(canvas); }

    /// The corners of an element's box in canvas pixels: bottom-left, bottom-right, top-right,
    /// top-left (of the element's own axes).
    void ElementCorners(const UiElement& element, Vec2 (&corners)[4]) const;
    /// The shown, enabled elements of this canvas in drawing order (bottom first).
    std::vector<UiElement*> DrawOrder() const;
    /// The topmost raycast target under a screen point, or nullptr (also while the canvas is
    /// hidden). Targets of other canvases are not considered.
    UiElement* HitTest(Vec2 screen) const;
    /// The enabled Selectable that a hit on `element` presses: on its object or the nearest
    /// ancestor up to the canvas object; nullptr if none.
    Selectable* PressTargetOf(const UiElement* element) const;
    /// The canvas an element belongs to: the nearest Canvas on its object or an ancestor.
    static Canvas* Of(const UiElement& element);
    /// The topmost raycast target under a screen point over every canvas of the current
    /// engine (what a press there would go to), or nullptr: the pointer is not over the UI.
    static UiElement* TopmostAt(Vec2 screen);

    /// Draws the elements in screen space, fitted to the list's screen size.
    void Submit(DrawList& list) override;

protected:
    void OnFrame() override;
    void OnDisable() override { _pressed = nullptr; }

private:
    /// No canvas above this one has a raycast target under the point.
    bool OnTopAt(Vec2 screen) const;
    Ref<Selectable> _pressed;
};

} // namespace engine

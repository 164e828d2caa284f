/*
 * Lays out, draws and hit-tests the UI elements under one canvas object, and turns pointer input
 * into presses. DrawOrder gives the list both sides share: Submit paints it front to back of the
 * list, and HitTest walks it in reverse so that what is drawn last is hit first. PressTargetOf
 * maps a hit element to the control that owns it. OnFrame remembers the control a press went down
 * on in _pressed, which Submit reads to draw it smaller. Several canvases are ranked by OnTopAt.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The sign tells on which side of the line from a to b the point lies, and zero means on it. For a
// (0,0), b (1,0) and p (0,1) it is 1.
float Cross(Vec2 a, Vec2 b, Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

/// Inside a convex quad of either winding, edges included; a quad without area holds nothing
/// (an element scaled to zero must not catch presses).
bool QuadContains(const Vec2 (&q)[4], Vec2 p) {
    // The quad split into two triangles: the sum is twice its signed area, and its sign gives the
    // winding.
    const float area = Cross(q[0], q[1], q[2]) + Cross(q[0], q[2], q[3]);
    // Written as a negated comparison so that a NaN area is refused as well.
    if (!(std::fabs(area) > 1e-6f)) return false;
    for (int i = 0; i < 4; ++i) {
        const float side = Cross(q[i], q[(i + 1) % 4], p);
        if (area > 0 ? side < 0 : side > 0) return false;
    }
    return true;
}

// Adds a parent's elements before its children's, so children draw on top. An inactive object
// drops its whole subtree, while a disabled element drops only itself.
void Collect(const Object& o, const Object& root, std::vector<UiElement*>& out) {
    if (!o.ActiveSelf()) return;
    if (&o != &root && o.GetComponent<Canvas>()) return; // a nested canvas draws its own tree
    for (const auto& c : o.Components())
        if (auto* e = dynamic_cast<UiElement*>(c.get()); e && e->Enabled()) out.push_back(e);
    for (const Object* child : o.Children())
        Collect(*child, root, out);
}

} // namespace

CanvasFit Canvas::Fit() const {
    return CanvasFit::For(Host().ScreenWidth(), Host().ScreenHeight(), designSize, matchHeight);
}

void Canvas::ElementCorners(const UiElement& element, Vec2 (&corners)[4]) const {
    const Vec2 h = element.size * 0.5f;
    // Listed around the outline, as QuadContains walks edges from one corner to the next. A size
    // of 100 by 40 gives corners at plus and minus 50 and 20.
    const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    const Object& root = Owner();
    const Object& o = element.Owner();
    for (int i = 0; i < 4; ++i)
        corners[i] =
            &o == &root ? local[i] : root.InverseTransformPoint(o.TransformPoint(local[i]));
}

std::vector<UiElement*> Canvas::DrawOrder() const {
    std::vector<UiElement*> out;
    if (!IsActiveAndEnabled()) return out;
    Collect(Owner(), Owner(), out);
    // The sort must be stable: elements of equal sortingOrder keep the tree order from Collect.
    std::stable_sort(out.begin(), out.end(), [](const UiElement* a, const UiElement* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

UiElement* Canvas::HitTest(Vec2 screen) const {
    if (behindWorld) return nullptr;
    const CanvasFit fit = Fit();
    if (!fit.Valid()) return nullptr;
    const Vec2 p = fit.ScreenToCanvas(screen);
    const std::vector<UiElement*> order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!(*it)->raycastTarget) continue;
        Vec2 q[4];
        ElementCorners(**it, q);
        if (QuadContains(q, p)) return *it;
    }
    return nullptr;
}

// Takes the nearest enabled selectable on the way up, the canvas's own object included, and no
// further. It ignores interactable, so a disabled control still claims the hit and what lies
// beneath gets nothing.
Selectable* Canvas::PressTargetOf(const UiElement* element) const {
    if (!element) return nullptr;
    for (const Object* o = &element->Owner(); o; o = o->Parent()) {
        for (const auto& c : o->Components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->Enabled()) return s;
        if (o == &Owner()) break;
    }
    return nullptr;
}

Canvas* Canvas::Of(const UiElement& element) {
    for (const Object* o = &element.Owner(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

void Canvas::Submit(DrawList& list) {
    const CanvasFit fit =
        CanvasFit::For(list.ScreenWidth(), list.ScreenHeight(), designSize, matchHeight);
    if (!fit.Valid()) return;
    const Object& root = Owner();
    auto inCanvas = [&](const Object& o, Vec2 local) {
        return &o == &root ? local : root.InverseTransformPoint(o.TransformPoint(local));
    };
    // A control held down draws a little smaller about its centre; a disabled one never does.
    const Selectable* held = _pressed.Get();
    // Affects the drawing only; _pressed itself is left for OnFrame to clear.
    if (held && (!held->interactable || !Host().GetInput().PointerHeld())) held = nullptr;
    const Vec2 heldCentre = held ? inCanvas(held->Owner(), {0, 0}) : Vec2{};
    const double now = Host().UnscaledTime(); // an ad's cover stops the running time
    for (UiElement* e : DrawOrder()) {
        const Selectable* control = PressTargetOf(e);
        const bool pressed = held && control == held;
        // The element's affine map to the screen, from three points of its own space.
        const Object& o = e->Owner();
        auto toScreen = [&](Vec2 local) {
            Vec2 c = inCanvas(o, local);
            if (pressed) c = heldCentre + (c - heldCentre) * kPressedScale;
            return fit.CanvasToScreen(c);
        };
        // Subtracting the mapped origin from the mapped unit points leaves the two axis vectors,
        // with rotation, scale and the pressed shrink already in them.
        const Vec2 origin = toScreen({0, 0});
        UiPaint paint{list,
                      {behindWorld ? DrawSpace::Backdrop : DrawSpace::Screen, sortingOrder, 0},
                      origin,
                      toScreen({1, 0}) - origin,
                      toScreen({0, 1}) - origin,
                      control && !control->interactable};
        if (control && control->Guarded(now)) {
            // Fades up over the guard: the control is plainly live once it is whole.
            const double span = control->guardEnd - control->guardStart;
            // A guard of no length counts as finished, which also avoids dividing by zero.
            const float t =
                span > 0 ? static_cast<float>((now - control->guardStart) / span) : 1.0f;
            const float eased = std::clamp(t, 0.0f, 1.0f);
            // A smooth curve from 0.45 to 1: halfway, eased is 0.5, the curve gives 0.25 * 2 = 0.5
            // and the opacity is 0.725.
            paint.opacity = 0.45f + 0.55f * eased * eased * (3.0f - 2.0f * eased);
        }
        e->Paint(paint);
    }
}

UiElement* Canvas::TopmostAt(Vec2 screen) {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    for (const Canvas* c : engine->FindAll<Canvas>())
        if (c->OnTopAt(screen))
            if (UiElement* hit = c->HitTest(screen)) return hit;
    return nullptr;
}

// Says only that no higher canvas is hit at this point; whether this one is hit is for the caller
// to test.
bool Canvas::OnTopAt(Vec2 screen) const {
    bool above = false; // canvases after this one in the list draw above it at equal order
    for (const Canvas* c : Host().FindAll<Canvas>()) {
        if (c == this) {
            above = true;
            continue;
        }
        const bool higher =
            c->sortingOrder > sortingOrder || (c->sortingOrder == sortingOrder && above);
        if (higher && c->HitTest(screen)) return false;
    }
    return true;
}

void Canvas::OnFrame() {
    const InputState& in = Host().GetInput();
    if (!in.PointerWentDown() && !in.PointerWentUp()) return;
    const Vec2 p = in.PointerPosition();
    // Worked out only on frames where the pointer changes, since it searches every canvas.
    Selectable* under = OnTopAt(p) ? PressTargetOf(HitTest(p)) : nullptr;
    // A press that goes down on a guarded control is nobody's: its release presses nothing.
    const bool guarded = under && under->Guarded(Host().UnscaledTime());
    // Down is handled before up, so a tap that begins and ends within one frame still presses.
    if (in.PointerWentDown()) _pressed = guarded ? nullptr : under;
    if (in.PointerWentUp()) {
        Selectable* down = _pressed.Get();
        // Cleared before Press runs, so listeners find no press still pending.
        _pressed = nullptr;
        // Sliding off before the release cancels the press; the test of down keeps two nulls from
        // counting as a match.
        if (down && down == under) down->Press();
    }
}

} // namespace engine

/*
 * Turns a world rectangle into screen pixels and finds the one that applies to an object by
 * walking up its parents.
 */
#include "engine/render/ClipArea.h"

#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>

namespace engine {

RectI ClipArea::ScreenRect(const OrthoView& view) const {
    const Vec2 c = Owner().Position().XY() + offset;
    const Vec2 a = view.WorldToScreen(c - size * 0.5f), b = view.WorldToScreen(c + size * 0.5f);
    // Edges are rounded, not the width, so areas sharing an edge meet without a gap: 10.4 to 20.6
    // gives x 10, width 11.
    const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
    const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
    const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
    const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    return {x0, y0, x1 - x0, y1 - y0};
}

const ClipArea* ClipArea::Around(const Object& object) {
    for (const Object* o = object.Parent(); o; o = o->Parent())
        if (const auto* clip = o->GetComponent<ClipArea>(); clip && clip->Enabled()) return clip;
    return nullptr;
}

} // namespace engine

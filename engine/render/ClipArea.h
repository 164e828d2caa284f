#pragma once
// A window onto part of the world: what the object's descendants draw in world space shows
// only inside a rectangle (in world units, centred on the object plus `offset`, axis-aligned).
// Items falling in from above, for example, appear at the rim of their frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/OrthoView.h"
#include "engine/render/Sprite.h"

namespace engine {

class ClipArea : public Component {
public:
    Vec2 offset{0, 0};
    Vec2 size{1, 1};

    /// The rectangle in screen pixels for this view.
    RectI ScreenRect(const OrthoView& view) const;
    /// The nearest active ClipArea on the object's strict ancestors; nullptr if none.
    static const ClipArea* Around(const Object& object);
};

} // namespace engine

/*
 * Derives the screen pixels per world unit from the content's scale on its canvas, then sets the
 * camera's size and clip rectangle from it. Without a camera, content, canvas or usable scale, the
 * camera keeps its last values.
 */
#include "game/display/WorldCameraFit.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

#include <cmath>

using namespace engine;

void WorldCameraFit::Fit() {
    engine::Camera* camera = Camera.Get();
    Object* content = Content.Get();
    if (!camera || !content) return;
    const engine::Canvas* canvas = nullptr;
    for (const Object* o = content; o && !canvas; o = o->Parent())
        canvas = o->GetComponent<engine::Canvas>();
    if (!canvas) return;
    const CanvasFit fit = canvas->Fit();
    // The content's scale within its canvas (the canvas object's own scale does not draw).
    const float contentScale = content->LossyScale().y / canvas->Owner().LossyScale().y;
    const float screenPixelsPerUnit = fit.scale * contentScale * DesignPixelsPerUnit;
    // The negated test also rejects NaN, as from a scale of 0 / 0, which a plain "<= 0" would let
    // through.
    if (!(screenPixelsPerUnit > 0) || !std::isfinite(screenPixelsPerUnit)) return;
    // This is half the visible height in units: 1920 pixels at 192 per unit give 5, and a content
    // scale of 0.8 gives 6.25.
    camera->orthographicSize =
        static_cast<float>(Host().ScreenHeight()) / (2 * screenPixelsPerUnit);

    const Vec2 half = canvas->designSize * (0.5f * contentScale);
    const Vec2 topLeft = fit.CanvasToScreen({-half.x, half.y});
    const Vec2 bottomRight = fit.CanvasToScreen({half.x, -half.y});
    // Rounded outwards, so that pixels the content covers only in part stay inside the clip.
    const int x0 = static_cast<int>(std::floor(topLeft.x)),
              y0 = static_cast<int>(std::floor(topLeft.y));
    const int x1 = static_cast<int>(std::ceil(bottomRight.x));
    const int y1 = static_cast<int>(std::ceil(bottomRight.y));
    camera->clip = {x0, y0, x1 - x0, y1 - y0};
}

/*
 * Finds the lowest screen point covered by selectable UI or by the shown board, and returns the
 * height left beneath it.
 */
#include "game/scene/BannerRoom.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

using namespace engine;

float BannerRoom(const Engine& engine, const Ref<Object>& board, int aboveOrder) {
    const float h = static_cast<float>(engine.ScreenHeight());
    float lowest = 0; // screen y (down) of the lowest thing the banner must not cover
    for (Selectable* s : engine.FindAll<Selectable>()) {
        const Canvas* canvas = Canvas::Of(*s);
        if (!canvas || canvas->sortingOrder >= aboveOrder || !canvas->IsActiveAndEnabled())
            continue;
        Vec2 corners[4];
        canvas->ElementCorners(*s, corners);
        for (const Vec2& c : corners)
            lowest = std::max(lowest, canvas->CanvasToScreen(c).y);
    }
    const Object* b = board.Get();
    const Camera* camera = Camera::Main();
    if (b && camera && b->ActiveInHierarchy())
        if (const auto* sprite = b->GetComponent<SpriteRenderer>()) {
            // World y grows upwards and screen y downwards, so the board's bottom edge is its
            // centre minus half its scaled height, and the larger screen y is the lower one.
            const Vec3 scale = b->LossyScale();
            const float halfHeight = sprite->DrawSize().y * scale.y * 0.5f;
            const Vec2 bottom{b->Position().x, b->Position().y - halfHeight};
            lowest = std::max(lowest, camera->WorldToScreen(bottom).y);
        }
    // On a screen 1920 high, a lowest point of 1700 leaves 220; one at 1950, past the edge, gives
    // 0.
    return std::max(0.0f, h - lowest);
}

/*
 * Compares the height-to-width ratios of design and screen, and gives the listed objects their
 * quotient as scale where the matching flag allows it, otherwise 1, within the bounds.
 */
#include "game/display/ScreenResolution.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

void ScreenResolution::ScaleScreens() {
    const int width = Host().ScreenWidth(), height = Host().ScreenHeight();
    // A window with no area (minimised) has no shape: the screens keep their scale.
    if (width <= 0 || height <= 0) return;
    const float design = static_cast<float>(InternalYHeigth) / static_cast<float>(InternalXWidth);
    const float screen = static_cast<float>(height) / static_cast<float>(width);
    // A 1080 x 2400 screen has ratio 2.22 against the design's 1.78, so with narrowing allowed k
    // becomes 0.8.
    float k = 1.0f;
    if (ScaleNarrowing && design < screen)
        k = design / screen;
    else if (design > screen && ScaleWidening)
        k = design / screen;
    if (k < MinNarrowing) k = MinNarrowing;
    if (k > MaxWidening) k = MaxWidening;
    for (const auto& screenObject : Screens)
        if (engine::Object* o = screenObject.Get()) o->SetLocalScale({k, k, k});
}

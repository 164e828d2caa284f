#include "game/board/StarUi.h"

#include "engine/core/Engine.h"
#include "engine/fx/SpriteEffect.h"
#include "engine/ui/DisintegrateImage.h"

// The look is a sprite effect in the world, or its UI counterpart on a UI image. Its pattern
// comes from the effects' random source: a star shown never shifts the game's draws.
void StarUi::OnEnable() {
    if (auto* effect = GetComponent<engine::DisintegrateEffect>()) {
        effect->seed = Host().EffectsRng().Range(0.01f, 1.0f);
        effect->amount = 1.0f;
    } else if (auto* look = GetComponent<engine::DisintegrateImage>()) {
        look->seed = Host().EffectsRng().Range(0.01f, 1.0f);
        look->amount = 1.0f;
    }
}

void StarUi::OnDisable() {
    if (auto* effect = GetComponent<engine::DisintegrateEffect>()) effect->amount = 1.0f;
    if (auto* look = GetComponent<engine::DisintegrateImage>()) look->amount = 1.0f;
}

#include "game/board/StarUi.h"

#include "engine/core/Engine.h"
#include "engine/fx/SpriteEffect.h"

void StarUi::OnEnable() {
    if (auto* effect = GetComponent<engine::DisintegrateEffect>()) {
        effect->seed = engine::Random::Range(0.01f, 1.0f);
        effect->amount = 1.0f;
    }
}

void StarUi::OnDisable() {
    if (auto* effect = GetComponent<engine::DisintegrateEffect>()) effect->amount = 1.0f;
}

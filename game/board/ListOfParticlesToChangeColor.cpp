/*
 * Passes one start colour to each listed particle system, skipping empty references.
 */
#include "game/board/ListOfParticlesToChangeColor.h"

#include "engine/fx/ParticleSystem.h"

void ListOfParticlesToChangeColor::SetUpColor(engine::Color newColor) {
    for (const auto& system : ParticleSystems)
        if (system) system->SetStartColor(newColor);
}

#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

/// Tints a group of particle systems with one colour (an effect takes its item's colour).
class ListOfParticlesToChangeColor : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> ParticleSystems;
    void SetUpColor(engine::Color newColor);
};

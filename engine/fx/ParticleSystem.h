#pragma once
// A simple particle system: bursts and a steady rate, life, speed, gravity, one start colour.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class ParticleSystem : public Component {
public:
    struct Particle {
        Vec2 position; // world
        Vec2 velocity;
        float age = 0, life = 1, size = 0.1f;
        Color color;
    };

    // Settings.
    float duration = 1.0f; // seconds of emission
    bool looping = false;
    bool playOnEnable = true;
    int burstCount = 20;     // emitted at the start of each cycle
    float ratePerSecond = 0; // steady emission during the cycle
    float lifeMin = 0.4f, lifeMax = 0.8f;
    float speedMin = 1.0f, speedMax = 3.0f;
    float sizeMin = 0.08f, sizeMax = 0.16f;
    float spreadDegrees = 360; // around +y of the object
    Vec2 gravity{0, -4.0f};
    int maxParticles = 200;

    /// The start colour of every new particle: one constant colour.
    void SetStartColor(Color color) { _startColor = color; }
    Color StartColor() const { return _startColor; }

    void Play();
    void Stop(); // stops emitting; live particles run out
    bool IsEmitting() const { return _emitting; }
    const std::vector<Particle>& Particles() const { return _particles; }

protected:
    void OnEnable() override;
    void OnFrame() override;

private:
    void Emit(int count);
    Color _startColor = Color::White();
    std::vector<Particle> _particles;
    bool _emitting = false;
    float _cycleTime = 0, _rateCarry = 0;
};

} // namespace engine

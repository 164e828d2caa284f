#pragma once
// A simple particle system: bursts and a steady rate, life, speed, gravity, one start colour.
// Particles live in world space and are drawn as soft round dots of their colour that fade out
// over the last part of their life.
#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

#include <vector>

namespace engine {

class ParticleSystem : public Drawable {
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
    /// Fraction of its life over which a particle fades out at its end (0: no fade).
    float fadeOut = 0.4f;
    int sortingLayer = 0;
    int sortingOrder = 0;
    BlendMode blend = BlendMode::Alpha;

    /// The start colour of every new particle: one constant colour.
    void SetStartColor(Color color) { _startColor = color; }
    Color StartColor() const { return _startColor; }

    /// Starts a cycle. Its burst is emitted in the next frame step, from where the object is
    /// then and in the start colour it has then (so a colour set right after Play applies).
    void Play();
    void Stop(); // stops emitting; live particles run out
    void Clear() { _particles.clear(); }
    bool IsEmitting() const { return _emitting; }
    const std::vector<Particle>& Particles() const { return _particles; }
    /// The colour a particle is drawn in now: its colour with the end-of-life fade.
    Color DrawColor(const Particle& p) const;

    void Submit(DrawList& list) override;

protected:
    void OnEnable() override;
    void OnFrame() override;

private:
    void Emit(int count);
    Color _startColor = Color::White();
    std::vector<Particle> _particles;
    bool _emitting = false;
    bool _burstPending = false;
    float _cycleTime = 0, _rateCarry = 0;
};

} // namespace engine

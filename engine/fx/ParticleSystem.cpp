/*
 * Emits, ages and draws particles. Play only raises flags; OnFrame does the emitting, and Submit
 * turns the survivors into one tinted quad each. Within a frame the old particles move and expire
 * before new ones are added, so a new particle is first drawn at its starting point with age 0.
 */
#include "engine/fx/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/fx/EffectTextures.h"

#include <algorithm>

namespace engine {

void ParticleSystem::Play() {
    _emitting = true;
    _burstPending = true;
    _cycleTime = 0;
    _rateCarry = 0;
}

void ParticleSystem::Stop() {
    _emitting = false;
    _burstPending = false;
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::Emit(int count) {
    RandomSource& rng = Host().EffectsRng();
    const Vec2 origin = Owner().Position().XY();
    // Rotate turns a vector lying along +x, so 90 degrees are added to centre the spread on the
    // object's +y.
    const float base = Owner().Rotation() + 90.0f;
    // At the cap the rest of the request is dropped, not put off.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        Particle p;
        p.position = origin;
        const float angle = base + rng.Range(-spreadDegrees * 0.5f, spreadDegrees * 0.5f);
        p.velocity = Rotate({rng.Range(speedMin, speedMax), 0}, angle);
        p.life = rng.Range(lifeMin, lifeMax);
        p.size = rng.Range(sizeMin, sizeMax);
        p.color = _startColor;
        _particles.push_back(p);
    }
}

void ParticleSystem::OnFrame() {
    const float dt = Time::DeltaTime();
    for (auto& p : _particles) {
        p.age += dt;
        p.velocity = p.velocity + gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     _particles.end());
    if (!_emitting) return;
    if (_burstPending) {
        _burstPending = false;
        Emit(burstCount);
    }
    _cycleTime += dt;
    _rateCarry += ratePerSecond * dt;
    // Carries the fraction over to the next frame: 50 per second at dt = 0.03 gives 1.5, so one
    // particle now and 0.5 kept.
    const int steady = static_cast<int>(_rateCarry);
    _rateCarry -= static_cast<float>(steady);
    Emit(steady);
    if (_cycleTime >= duration) {
        if (looping) {
            _cycleTime = 0;
            Emit(burstCount);
        } else {
            _emitting = false;
        }
    }
}

Color ParticleSystem::DrawColor(const Particle& p) const {
    Color c = p.color;
    if (fadeOut > 0 && p.life > 0) {
        // With life 1 and fadeOut 0.4, age 0.6 gives 1 (no fade yet) and age 0.8 gives 0.2 / 0.4 =
        // 0.5, half the alpha.
        const float left = (p.life - p.age) / (p.life * fadeOut); // 1 when the fade starts
        if (left < 1) c.a *= std::max(0.0f, left);
    }
    return c;
}

void ParticleSystem::Submit(DrawList& list) {
    if (_particles.empty()) return;
    const TextureId dot = SoftDotTexture();
    const DrawLayer layer{DrawSpace::World, sortingLayer, sortingOrder};
    for (const Particle& p : _particles) {
        const Color c = DrawColor(p);
        if (c.a <= 0 || p.size <= 0) continue;
        const float h = p.size * 0.5f;
        const Vec2 corners[4] = {p.position + Vec2{-h, -h}, p.position + Vec2{h, -h},
                                 p.position + Vec2{h, h}, p.position + Vec2{-h, h}};
        list.Quad(layer, corners, c, dot, {0, 0, 1, 1}, blend);
    }
}

} // namespace engine

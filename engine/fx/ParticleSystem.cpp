#include "engine/fx/ParticleSystem.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

void ParticleSystem::Play() {
    _emitting = true;
    _cycleTime = 0;
    _rateCarry = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    _emitting = false;
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::Emit(int count) {
    RandomSource& rng = Host().Rng();
    const Vec2 origin = Owner().Position().XY();
    const float base = Owner().Rotation() + 90.0f;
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
    _cycleTime += dt;
    _rateCarry += ratePerSecond * dt;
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

} // namespace engine

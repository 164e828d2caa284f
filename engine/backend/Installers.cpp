/*
 * Wraps the physics world and the mixers as installers: functions that build a service for an
 * engine and return the handle that keeps it alive. Both audio installers go through PublishMixer.
 */
#include "engine/backend/Installers.h"

#include "engine/audio/NullMixer.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
/// Owns a mixer published on the engine; unpublishes it before freeing it.
std::shared_ptr<void> PublishMixer(Engine& engine, std::unique_ptr<Mixer> mixer) {
    Mixer* raw = mixer.release();
    engine.SetService<Mixer>(raw);
    if (auto* silent = dynamic_cast<NullMixer*>(raw)) engine.SetService<NullMixer>(silent);
    Engine* host = &engine;
    // The deleter keeps a plain pointer to the engine, so the handle must be freed before the
    // engine. If another mixer has been published meanwhile, that one is left in place.
    return std::shared_ptr<void>(raw, [host](void* p) {
        auto* m = static_cast<Mixer*>(p);
        if (host->Service<Mixer>() == m) host->SetService<Mixer>(nullptr);
        if (host->Service<NullMixer>() == m) host->SetService<NullMixer>(nullptr);
        delete m;
    });
}
} // namespace

Installer InstallPhysics() {
    return [](Engine& engine) -> std::shared_ptr<void> {
        return std::make_shared<PhysicsWorld>(engine);
    };
}

Installer InstallSilentAudio() {
    return
        [](Engine& engine) { return PublishMixer(engine, std::make_unique<NullMixer>(&engine)); };
}

Installer InstallAudio(MixerConfig config) {
    return [config](Engine& engine) { return PublishMixer(engine, OpenMixer(config)); };
}

} // namespace engine

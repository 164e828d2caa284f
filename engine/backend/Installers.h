#pragma once
// The engine's own systems as installers for the runners: each publishes its service on the
// engine and takes it off again when the runner frees it (before the engine).
#include "engine/audio/Mixer.h"
#include "engine/backend/HeadlessRunner.h"

namespace engine {

/// The Box2D world (PhysicsWorld service, fixed steps).
Installer InstallPhysics();
/// The silent recording mixer, for headless runs and tests (Mixer and NullMixer services).
Installer InstallSilentAudio();
/// The sound device's mixer, or the silent one if the device does not open (Mixer service).
Installer InstallAudio(MixerConfig config = {});

} // namespace engine

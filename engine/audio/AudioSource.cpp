/*
 * Forwards a component's play, stop and volume calls to the Mixer service, under a key taken from
 * the component's slot. The source holds only settings; whether something sounds is asked of the
 * mixer. The service is looked up on each call, so every use checks for null.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

Mixer* AudioSource::Output() const {
    return Host().Service<Mixer>();
}

void AudioSource::SetVolume(float volume) {
    _volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f; // NaN too
    if (Mixer* m = Output()) m->SetVolume(MixerKey(), _volume);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on \"" + Owner().Name() + "\": Play on an inactive source");
        return;
    }
    // A missing clip is ignored quietly here, while PlayOneShot warns about one.
    if (!_clip) return;
    if (Mixer* m = Output()) m->Play(MixerKey(), _clip, _volume, _loop);
}

void AudioSource::Stop() {
    if (Mixer* m = Output()) m->Stop(MixerKey());
}

bool AudioSource::IsPlaying() const {
    const Mixer* m = Output();
    return m && m->IsPlaying(MixerKey());
}

void AudioSource::PlayOneShot(const ClipPtr& clip, float volumeScale, float pan) {
    if (!clip) {
        Log::Warning("AudioSource on \"" + Owner().Name() + "\": PlayOneShot without a clip");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on \"" + Owner().Name() +
                     "\": PlayOneShot on an inactive source");
        return;
    }
    // A negative or NaN scale becomes 0; there is no upper limit here.
    if (Mixer* m = Output())
        m->PlayOneShot(MixerKey(), clip, _volume, std::max(0.0f, volumeScale), pan);
}

void AudioSource::OnEnable() {
    // The clip check comes before Play's own checks.
    if (_playOnStart && _clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

} // namespace engine

/*
 * Plays the sound effects through one audio source and limits how many start in a short time.
 * OnCreate registers the first player as Instance, OnFirstFrame finds or adds its source, restores
 * the volume and starts the routine that lowers the count, and the static calls reach the player
 * through Instance.
 */
#include "game/audio/SoundBase.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/storage/Prefs.h"

engine::Ref<SoundBase> SoundBase::Instance;

void SoundBase::OnCreate() {
    if (!Instance)
        Instance = this;
    else if (Instance != this)
        Owner().Destroy();
}

void SoundBase::OnDestroy() {
    // A duplicate being destroyed must not unregister the live player.
    if (Instance == this) Instance = nullptr;
}

void SoundBase::OnFirstFrame() {
    if (Instance != this) return; // a second player, going at the end of this frame
    engine::AudioSource* source = Owner().GetComponent<engine::AudioSource>();
    if (!source) source = Owner().AddComponent<engine::AudioSource>();
    _soundsAudioSource = source;
    // A missing preference counts as full volume. The field starts at 0, so any other value is
    // also written back here.
    SoundVolume(engine::Prefs::GetFloat(_keySoundVolume, 1.0f));
    SetVolume(SoundVolume());
    StartRoutine(ReduceSounds());
}

void SoundBase::SoundVolume(float value) {
    if (value == _soundVolume) return;
    _soundVolume = value;
    engine::Prefs::SetFloat(_keySoundVolume, value);
    engine::Prefs::Save();
}

void SoundBase::PlayOneShot(const engine::ClipPtr& newAudioClip, bool useLimit, float pan) {
    // With four recent sounds a limited one is dropped, while an unlimited one still plays and
    // takes the count to five.
    if (useLimit && _numOfSounds >= _maxSounds) return;
    ++_numOfSounds;
    if (engine::AudioSource* source = _soundsAudioSource.Get())
        source->PlayOneShot(newAudioClip, 1.0f, pan);
}

void SoundBase::Play(engine::ClipPtr SoundClips::*slot, bool useLimit, float pan) {
    if (SoundBase* player = Instance.Get()) player->PlayOneShot(player->*slot, useLimit, pan);
}

void SoundBase::PlayAny(std::vector<engine::ClipPtr> SoundClips::*slot, bool useLimit, float pan) {
    SoundBase* player = Instance.Get();
    if (!player) return;
    const std::vector<engine::ClipPtr>& clips = player->*slot;
    if (clips.empty()) return;
    const int i = engine::Random::Range(0, static_cast<int>(clips.size()));
    player->PlayOneShot(clips[static_cast<std::size_t>(i)], useLimit, pan);
}

void SoundBase::SetVolume(float newVolume) {
    if (engine::AudioSource* source = _soundsAudioSource.Get()) source->SetVolume(newVolume);
    SoundVolume(newVolume);
}

engine::Routine SoundBase::ReduceSounds() {
    for (;;) {
        // One step per 0.1 seconds, so a count of four needs about 0.4 seconds to drain.
        _numOfSounds = _numOfSounds >= 1 ? _numOfSounds - 1 : 0;
        co_await engine::WaitForSeconds{_timeToCalc};
    }
}

/*
 * Binds the shared volume switch to the sound effects player, looked up through
 * SoundBase::Instance on each call, so a missing player is reported, not dereferenced.
 */
#include "game/audio/ToggleSound.h"

#include "game/audio/SoundBase.h"

ToggleSound::ToggleSound() : VolumeToggle("ToggleSound", "SoundBase") {}

std::optional<float> ToggleSound::PlayerVolume() const {
    if (const SoundBase* player = SoundBase::Instance.Get()) return player->SoundVolume();
    return std::nullopt;
}

bool ToggleSound::SetPlayerVolume(float volume) {
    SoundBase* player = SoundBase::Instance.Get();
    if (player) player->SetVolume(volume);
    return player != nullptr;
}

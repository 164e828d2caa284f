/*
 * Binds the shared volume switch to the music player, looked up through MusicBase::Instance on
 * each call, so a missing player is reported, not dereferenced.
 */
#include "game/audio/ToggleMusic.h"

#include "game/audio/MusicBase.h"

ToggleMusic::ToggleMusic() : VolumeToggle("ToggleMusic", "MusicBase") {}

std::optional<float> ToggleMusic::PlayerVolume() const {
    if (const MusicBase* player = MusicBase::Instance.Get()) return player->MusicVolume();
    return std::nullopt;
}

bool ToggleMusic::SetPlayerVolume(float volume) {
    MusicBase* player = MusicBase::Instance.Get();
    if (player) player->SetVolume(volume);
    return player != nullptr;
}

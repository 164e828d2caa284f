#include "game/audio/GameAudio.h"

#include "engine/core/Log.h"
#include "game/audio/MusicBase.h"
#include "game/audio/SoundBase.h"
#include "game/scene/StartUpWork.h"
#include "game/sound/MusicBank.h"
#include "game/sound/SoundBank.h"

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>

namespace {

engine::ClipPtr MakeClip(std::string name, const sound::Pcm& pcm, int channels = 1) {
    return engine::AudioClip::FromPcm(std::move(name), pcm.samples, pcm.sampleRate, channels);
}

std::vector<engine::ClipPtr> MakeTracks(const std::vector<sound::Track>& tracks) {
    std::vector<engine::ClipPtr> out;
    out.reserve(tracks.size());
    for (const sound::Track& t : tracks)
        out.push_back(MakeClip(t.name, t.pcm, sound::Track::kChannels));
    return out;
}

template <class Bank> Bank Take(std::optional<Bank> ahead) {
    return ahead ? std::move(*ahead) : Bank::Build();
}

} // namespace

GameAudio GameAudio::FromBanks(const sound::SoundBank& soundBank,
                               const sound::MusicBank& musicBank) {
    GameAudio audio;
    const std::vector<sound::SoundSlot> slots = soundBank.Slots();
    audio.sounds.ForEachSlot([&](std::string_view name, auto& slot) {
        const auto found = std::find_if(slots.begin(), slots.end(),
                                        [&](const sound::SoundSlot& s) { return s.name == name; });
        if (found == slots.end() || found->clips.empty()) {
            engine::Log::Error("GameAudio: the sound bank has no clip for the slot \"" +
                               std::string(name) + "\"");
            return;
        }
        if constexpr (std::is_same_v<std::decay_t<decltype(slot)>, engine::ClipPtr>) {
            slot = MakeClip(std::string(name), found->clips.front());
        } else {
            for (std::size_t i = 0; i < found->clips.size(); ++i)
                slot.push_back(
                    MakeClip(std::string(name) + "[" + std::to_string(i) + "]", found->clips[i]));
        }
    });
    audio.musicMap = MakeTracks(musicBank.MusicMap);
    audio.musicMatch3 = MakeTracks(musicBank.MusicMatch3);
    if (audio.musicMap.empty() || audio.musicMatch3.empty())
        engine::Log::Error("GameAudio: a music list is empty");
    return audio;
}

const GameAudio& GameAudio::Shared(StartUpWork* ahead) {
    // Made from pure functions and never changed: one for the whole process.
    static const GameAudio shared =
        FromBanks(Take(ahead ? ahead->TakeSounds() : std::optional<sound::SoundBank>{}),
                  Take(ahead ? ahead->TakeMusic() : std::optional<sound::MusicBank>{}));
    return shared;
}

void GameAudio::AssignTo(SoundBase& player) const {
    static_cast<SoundClips&>(player) = sounds;
}

void GameAudio::AssignTo(MusicBase& player) const {
    player.MusicMap = musicMap;
    player.MusicMatch3 = musicMatch3;
}

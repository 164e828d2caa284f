/*
 * Turns the synthesized sound and music banks into engine clips and hands them to the players.
 * Shared makes one set on its first call: it takes the banks the start-up work has ready or builds
 * them, then goes through FromBanks, or through WithDeferredMusic when music would be neither at
 * hand nor heard. Both routes end in Assembled, and AssignTo copies the resulting slots and lists
 * into a player.
 */
#include "game/audio/GameAudio.h"

#include "engine/core/Log.h"
#include "game/audio/MusicBase.h"
#include "game/audio/SoundBase.h"
#include "game/scene/StartUpWork.h"
#include "game/sound/MusicBank.h"
#include "game/sound/SoundBank.h"
#include "game/sound/Synth.h"

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>

namespace {

engine::ClipPtr MakeClip(std::string name, const sound::Pcm& pcm, int channels = 1) {
    return engine::AudioClip::FromPcm(std::move(name), pcm.samples, pcm.sampleRate, channels);
}

// The tracks' samples are moved, not copied: megabytes each, never needed twice.
std::vector<engine::ClipPtr> MakeTracks(std::vector<sound::Track>&& tracks) {
    std::vector<engine::ClipPtr> out;
    out.reserve(tracks.size());
    for (sound::Track& t : tracks) {
        const int rate = t.pcm.sampleRate;
        out.push_back(engine::AudioClip::FromPcm(t.name, std::move(t.pcm.samples), rate,
                                                 sound::Track::kChannels));
    }
    // The elements are hollow once their samples are moved out, so the caller's list is emptied as
    // well.
    tracks.clear();
    return out;
}

// Only one branch of the conditional runs, so the costly Build is skipped when a bank was made
// ahead.
template <class Bank> Bank Take(std::optional<Bank> ahead) {
    return ahead ? std::move(*ahead) : Bank::Build();
}

std::vector<engine::ClipPtr> DeferredTracks(std::vector<sound::Song> songs, float peakDb) {
    std::vector<engine::ClipPtr> out;
    out.reserve(songs.size());
    for (sound::Song& song : songs) {
        // Frame count and name are taken before the call that moves the song into the closure;
        // arguments are evaluated in no fixed order, so reading them there could find a moved-from
        // song.
        const std::size_t frames = sound::SongFrames(song);
        std::string name = song.name;
        out.push_back(
            engine::AudioClip::Deferred(std::move(name), frames, sound::kSampleRate,
                                        sound::Track::kChannels, [song = std::move(song), peakDb] {
                                            // The closure owns its song, so it can still render
                                            // after `songs` is gone.
                                            return sound::RenderSong(song, peakDb).pcm.samples;
                                        }));
    }
    return out;
}

} // namespace

namespace {

SoundClips ClipsOf(const sound::SoundBank& soundBank) {
    SoundClips clips;
    const std::vector<sound::SoundSlot> slots = soundBank.Slots();
    clips.ForEachSlot([&](std::string_view name, auto& slot) {
        const auto found = std::find_if(slots.begin(), slots.end(),
                                        [&](const sound::SoundSlot& s) { return s.name == name; });
        if (found == slots.end() || found->clips.empty()) {
            engine::Log::Error("GameAudio: the sound bank has no clip for the slot \"" +
                               std::string(name) + "\"");
            return;
        }
        // A single slot takes the first clip and ignores further ones; a list slot takes them all,
        // in bank order.
        if constexpr (std::is_same_v<std::decay_t<decltype(slot)>, engine::ClipPtr>) {
            slot = MakeClip(std::string(name), found->clips.front());
        } else {
            for (std::size_t i = 0; i < found->clips.size(); ++i)
                slot.push_back(
                    MakeClip(std::string(name) + "[" + std::to_string(i) + "]", found->clips[i]));
        }
    });
    return clips;
}

GameAudio Assembled(SoundClips sounds, std::vector<engine::ClipPtr> map,
                    std::vector<engine::ClipPtr> match3) {
    // An empty list is only logged; the set is still returned with it.
    if (map.empty() || match3.empty()) engine::Log::Error("GameAudio: a music list is empty");
    return GameAudio{std::move(sounds), std::move(map), std::move(match3)};
}

} // namespace

GameAudio GameAudio::FromBanks(const sound::SoundBank& soundBank, sound::MusicBank musicBank) {
    return Assembled(ClipsOf(soundBank), MakeTracks(std::move(musicBank.MusicMap)),
                     MakeTracks(std::move(musicBank.MusicMatch3)));
}

GameAudio GameAudio::WithDeferredMusic(const sound::SoundBank& soundBank) {
    return Assembled(
        ClipsOf(soundBank),
        DeferredTracks(sound::MusicBank::MapSongs(), sound::MusicBank::kMapPeakDb),
        DeferredTracks(sound::MusicBank::Match3Songs(), sound::MusicBank::kMatch3PeakDb));
}

const GameAudio& GameAudio::Shared(StartUpWork* ahead, bool audible) {
    // Made from pure functions and never changed: one for the whole process.
    static const GameAudio shared = [&] {
        sound::SoundBank sounds =
            Take(ahead ? ahead->TakeSounds() : std::optional<sound::SoundBank>{});
        std::optional<sound::MusicBank> music = ahead ? ahead->TakeMusic() : std::nullopt;
        if (!music && !audible) return WithDeferredMusic(sounds);
        return FromBanks(sounds, Take(std::move(music)));
    }();
    return shared;
}

void GameAudio::AssignTo(SoundBase& player) const {
    // Assigning through the base replaces only the clip slots and leaves the player's volume,
    // counter and audio source as they are.
    static_cast<SoundClips&>(player) = sounds;
}

void GameAudio::AssignTo(MusicBase& player) const {
    player.MusicMap = musicMap;
    player.MusicMatch3 = musicMatch3;
}

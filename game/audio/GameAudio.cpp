/*
 * Turns synthesized sample banks into named clips and copies them into the sound and music
 * players. SynthesizeAhead may start both banks on worker threads; Shared takes them, or builds
 * them itself, and converts them once through FromBanks. The two futures carry the banks between
 * these calls and have no lock, so both calls belong on one thread.
 */
#include "game/audio/GameAudio.h"

#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"
#include "game/audio/MusicBase.h"
#include "game/audio/SoundBase.h"
#include "game/sound/MusicBank.h"
#include "game/sound/SoundBank.h"

#include <algorithm>
#include <future>
#include <string>
#include <type_traits>

namespace {

engine::ClipPtr MakeClip(std::string name, const sound::Pcm& pcm) {
    return engine::AudioClip::FromPcm(std::move(name), pcm.samples, pcm.sampleRate, 1);
}

std::vector<engine::ClipPtr> MakeTracks(const std::vector<sound::Track>& tracks) {
    std::vector<engine::ClipPtr> out;
    out.reserve(tracks.size());
    for (const sound::Track& t : tracks)
        out.push_back(MakeClip(t.name, t.pcm));
    return out;
}

// Banks being synthesized on other threads, started by SynthesizeAhead.
std::future<sound::SoundBank>& SoundsAhead() {
    static std::future<sound::SoundBank> ahead;
    return ahead;
}
std::future<sound::MusicBank>& MusicAhead() {
    static std::future<sound::MusicBank> ahead;
    return ahead;
}

// get() waits for the worker, rethrows what the build threw and leaves the future invalid, so a
// started bank can be taken once. Without a started future the bank is built here, on the calling
// thread.
template <class Bank> Bank Take(std::future<Bank>& ahead) {
    return ahead.valid() ? ahead.get() : Bank::Build();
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
        // ForEachSlot passes single slots and list slots to the same lambda, so the branch must be
        // chosen at compile time. A single slot takes the first clip and ignores further ones.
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

void GameAudio::SynthesizeAhead() {
    // A valid future means a build is under way or waiting to be taken, so a repeated call starts
    // nothing.
    if (!SoundsAhead().valid())
        SoundsAhead() = std::async(std::launch::async, [] {
            engine::LowerThreadPriority();
            return sound::SoundBank::Build();
        });
    if (!MusicAhead().valid())
        MusicAhead() = std::async(std::launch::async, [] {
            engine::LowerThreadPriority();
            return sound::MusicBank::Build();
        });
}

const GameAudio& GameAudio::Shared() {
    static const GameAudio shared = FromBanks(Take(SoundsAhead()), Take(MusicAhead()));
    return shared;
}

void GameAudio::AssignTo(SoundBase& player) const {
    // The cast limits the assignment to the clip slots; the player's volume, limiter and audio
    // source stay as they are.
    static_cast<SoundClips&>(player) = sounds;
}

void GameAudio::AssignTo(MusicBase& player) const {
    player.MusicMap = musicMap;
    player.MusicMatch3 = musicMatch3;
}

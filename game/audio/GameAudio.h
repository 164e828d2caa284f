#pragma once
// The game's clips, made once from the synthesized sound and music banks, and handed to the
// sound and music players (their clip slots and track lists, set in the scene).
#include "engine/audio/AudioClip.h"
#include "game/audio/SoundClips.h"

#include <vector>

namespace sound {
struct SoundBank;
struct MusicBank;
} // namespace sound

class MusicBase;
class SoundBase;
class StartUpWork;

struct GameAudio {
    SoundClips sounds;
    std::vector<engine::ClipPtr> musicMap;
    std::vector<engine::ClipPtr> musicMatch3;

    /// Clips named after their slot ("click"; "star[0]" for a list entry) or track. A slot the
    /// bank lacks is logged and left empty. The music's samples move into the clips (pass a
    /// copy to keep the bank).
    static GameAudio FromBanks(const sound::SoundBank& soundBank, sound::MusicBank musicBank);
    /// The sound bank as FromBanks, with the music as deferred clips: each track's samples are
    /// rendered when something first reads them (the same samples as the bank's).
    static GameAudio WithDeferredMusic(const sound::SoundBank& soundBank);
    /// Synthesizes both banks on the first call (which takes a while), or takes the ones
    /// `ahead` synthesized on other threads (the banks are pure functions: the same samples),
    /// and keeps the clips, which never change, for the rest of the run. When nothing made the
    /// music ahead and the first caller is not `audible` (a silent mixer), the music is
    /// deferred instead: minutes of it that a headless run would never hear. Main thread.
    static const GameAudio& Shared(StartUpWork* ahead = nullptr, bool audible = true);

    /// Fills all 29 clip slots.
    void AssignTo(SoundBase& player) const;
    /// Fills both track lists.
    void AssignTo(MusicBase& player) const;
};

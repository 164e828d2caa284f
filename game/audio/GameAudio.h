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

struct GameAudio {
    SoundClips sounds;
    std::vector<engine::ClipPtr> musicMap;
    std::vector<engine::ClipPtr> musicMatch3;

    /// Clips named after their slot ("click"; "star[0]" for a list entry) or track. A slot the
    /// bank lacks is logged and left empty.
    static GameAudio FromBanks(const sound::SoundBank& soundBank,
                               const sound::MusicBank& musicBank);
    /// Starts synthesizing both banks on threads of their own, for Shared to take (the banks
    /// are pure functions: the same samples as when made on the main thread). Main thread.
    static void SynthesizeAhead();
    /// Synthesizes both banks on the first call (which takes a while), or waits for the ones
    /// started ahead, and keeps the clips for the rest of the run. Main thread.
    static const GameAudio& Shared();

    /// Fills all 29 clip slots.
    void AssignTo(SoundBase& player) const;
    /// Fills both track lists.
    void AssignTo(MusicBase& player) const;
};

#pragma once
// The silent mixer: plays nothing, but keeps what was asked of it on the game clock, so that
// tests can assert sounds and a machine without an audio device runs on.
#include "engine/audio/Mixer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Engine;

class NullMixer final : public Mixer {
public:
    /// One play request as it was made.
    struct Record {
        ClipPtr clip;
        SourceKey source = 0;
        float volume = 0;      ///< what it sounds at: the source's volume times the scale
        float volumeScale = 1; ///< the one-shot's scale (1 for a main clip)
        bool loop = false;
        bool oneShot = false;
        std::uint64_t frame = 0; ///< the engine's frame count when it started
        double time = 0;         ///< game time when it started
        float pan = 0;           ///< a one-shot's place in the stereo field
        const std::string& ClipName() const { return clip->Name(); }
    };

    /// Sounds are timed on the game time of `clock`, or of the current engine when it is null.
    /// The last `historyCapacity` requests are kept; at most `maxVoices` sounds play at once
    /// (then the oldest one-shot is cut short).
    explicit NullMixer(const Engine* clock = nullptr, std::size_t historyCapacity = 1024,
                       std::size_t maxVoices = 256);

    void Play(SourceKey source, const ClipPtr& clip, float volume, bool loop) override;
    void PlayOneShot(SourceKey source, const ClipPtr& clip, float volume, float volumeScale,
                     float pan = 0.0f) override;
    void Stop(SourceKey source) override;
    /// A main clip that does not loop stops playing once its length of game time has passed.
    bool IsPlaying(SourceKey source) const override;
    void SetVolume(SourceKey source, float volume) override;
    /// Paused sounds keep their place: paused time does not count towards their length.
    void PauseAll(bool paused) override;
    bool Audible() const override { return false; }

    /// Every request since the mixer was made or cleared (all of them, even those cut short).
    std::uint64_t PlayCount() const { return _played; }
    /// The requests still kept, oldest first.
    std::vector<Record> History() const;
    /// The kept requests made in one frame.
    std::vector<Record> PlayedInFrame(std::uint64_t frame) const;
    /// What the source sounds now: its main clip first, then its one-shots as they started,
    /// with their current volumes.
    std::vector<Record> NowPlaying(SourceKey source) const;
    void ClearHistory();

private:
    struct Voice {
        Record record;
        double end = 0; ///< audio time at which it falls silent
        std::uint64_t sequence = 0;
        bool active = false;
    };
    double Now() const;
    double ClockTime() const;
    std::uint64_t ClockFrame() const;
    bool Sounds(const Voice& v) const;
    void Remember(const Record& r);
    Voice* FreeVoice();

    const Engine* _clock;
    std::vector<Record> _history; // a ring
    std::size_t _historyNext = 0;
    std::uint64_t _played = 0;
    std::uint64_t _sequence = 0; // start order of the voices, never reset
    std::vector<Voice> _voices;
    bool _paused = false;
    double _pausedAt = 0;
    double _pausedTotal = 0;
    bool _warnedFull = false;
};

} // namespace engine

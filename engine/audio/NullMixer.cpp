/*
 * Keeps the books of a mixer without producing sound. A request is first written to a bounded
 * history, then given a voice slot that records when the clip would end. Whether a voice sounds is
 * worked out on demand by comparing that end with the audio time, so nothing needs updating each
 * frame. Audio time is the engine's running time less the time spent paused. A finished voice
 * stays marked active until its slot is reused or its source is stopped.
 */
#include "engine/audio/NullMixer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
// Game time is a sum of frame steps; a clip ends at the frame that reaches its length.
constexpr double kTimeEpsilon = 1e-6;

double Seconds(const AudioClip& clip) {
    return static_cast<double>(clip.Frames()) / clip.Frequency();
}
} // namespace

NullMixer::NullMixer(const Engine* clock, std::size_t historyCapacity, std::size_t maxVoices)
    : _clock(clock) {
    // The reserved capacity serves as the ring's length: Remember appends until it is reached,
    // then overwrites.
    _history.reserve(std::max<std::size_t>(1, historyCapacity));
    _voices.resize(std::max<std::size_t>(1, maxVoices));
}

bool NullMixer::Sounds(const Voice& v) const {
    if (!v.active) return false;
    // A loop ignores its end time and sounds until it is stopped or replaced; an empty one never
    // sounds.
    return v.record.loop ? !v.record.clip->Empty() : Now() + kTimeEpsilon < v.end;
}

double NullMixer::ClockTime() const {
    const Engine* e = _clock ? _clock : Engine::Current();
    return e ? e->RunningTime() : 0.0;
}

std::uint64_t NullMixer::ClockFrame() const {
    const Engine* e = _clock ? _clock : Engine::Current();
    return e ? e->FrameCount() : 0;
}

double NullMixer::Now() const {
    // If the first pause runs from 10 s to 14 s, this stays at 10 throughout and reads 11 when the
    // clock reads 15.
    return (_paused ? _pausedAt : ClockTime()) - _pausedTotal;
}

void NullMixer::Remember(const Record& r) {
    ++_played;
    if (_history.size() < _history.capacity()) {
        _history.push_back(r);
        return;
    }
    _history[_historyNext] = r;
    _historyNext = (_historyNext + 1) % _history.size();
}

// Returns null when every voice is sounding a main clip, since those are not cut short for a new
// sound.
NullMixer::Voice* NullMixer::FreeVoice() {
    Voice* oldestOneShot = nullptr;
    for (Voice& v : _voices) {
        if (!Sounds(v)) return &v;
        if (v.record.oneShot && (!oldestOneShot || v.sequence < oldestOneShot->sequence))
            oldestOneShot = &v;
    }
    if (!oldestOneShot && !_warnedFull) {
        _warnedFull = true;
        Log::Warning("NullMixer: all " + std::to_string(_voices.size()) +
                     " voices hold looping main clips; further sounds are dropped");
    }
    return oldestOneShot;
}

void NullMixer::Play(SourceKey source, const ClipPtr& clip, float volume, bool loop) {
    if (!clip) return;
    const Record r{clip, source, volume, 1.0f, loop, false, ClockFrame(), ClockTime()};
    // Remembered before a voice is sought, so a request dropped for want of one still counts.
    Remember(r);
    Voice* voice = nullptr;
    // Tests active rather than Sounds, so a main clip that has ended gives up its slot here and a
    // source never holds two main voices.
    for (Voice& v : _voices)
        if (v.active && !v.record.oneShot && v.record.source == source) voice = &v;
    if (!voice) voice = FreeVoice();
    if (!voice) return;
    *voice = Voice{r, Now() + Seconds(*clip), ++_sequence, true};
}

void NullMixer::PlayOneShot(SourceKey source, const ClipPtr& clip, float volume, float volumeScale,
                            float pan) {
    if (!clip) return;
    const Record r{clip, source,       volume * volumeScale, volumeScale, false,
                   true, ClockFrame(), ClockTime(),          pan};
    Remember(r);
    if (Voice* voice = FreeVoice()) *voice = Voice{r, Now() + Seconds(*clip), ++_sequence, true};
}

void NullMixer::Stop(SourceKey source) {
    for (Voice& v : _voices)
        if (v.active && v.record.source == source) v = Voice{};
}

bool NullMixer::IsPlaying(SourceKey source) const {
    for (const Voice& v : _voices)
        if (!v.record.oneShot && v.record.source == source && Sounds(v)) return true;
    return false;
}

void NullMixer::SetVolume(SourceKey source, float volume) {
    // A one-shot started at volume 0.5 with scale 0.8 sounds at 0.4; setting the volume to 1 makes
    // it 0.8. The history keeps the 0.4.
    for (Voice& v : _voices)
        if (v.active && v.record.source == source) v.record.volume = volume * v.record.volumeScale;
}

void NullMixer::PauseAll(bool paused) {
    // Pausing twice would otherwise move _pausedAt forward, and resuming twice would count the
    // same pause again.
    if (paused == _paused) return;
    if (paused)
        _pausedAt = ClockTime();
    else
        _pausedTotal += ClockTime() - _pausedAt;
    _paused = paused;
}

std::vector<NullMixer::Record> NullMixer::History() const {
    std::vector<Record> out;
    out.reserve(_history.size());
    // _historyNext is 0 until the ring is full and then marks the oldest entry. With room for
    // three, requests A B C D are stored as D B C and read from index 1 as B C D.
    for (std::size_t i = 0; i < _history.size(); ++i)
        out.push_back(_history[(_historyNext + i) % _history.size()]);
    return out;
}

std::vector<NullMixer::Record> NullMixer::PlayedInFrame(std::uint64_t frame) const {
    std::vector<Record> out;
    for (const Record& r : History())
        if (r.frame == frame) out.push_back(r);
    return out;
}

std::vector<NullMixer::Record> NullMixer::NowPlaying(SourceKey source) const {
    std::vector<const Voice*> playing;
    for (const Voice& v : _voices)
        if (v.record.source == source && Sounds(v)) playing.push_back(&v);
    // Slots are reused in no fixed order, so the start order has to come from the sequence
    // numbers.
    std::sort(playing.begin(), playing.end(), [](const Voice* a, const Voice* b) {
        if (a->record.oneShot != b->record.oneShot) return !a->record.oneShot;
        return a->sequence < b->sequence;
    });
    std::vector<Record> out;
    for (const Voice* v : playing)
        out.push_back(v->record);
    return out;
}

void NullMixer::ClearHistory() {
    _history.clear();
    _historyNext = 0;
    _played = 0;
}

} // namespace engine

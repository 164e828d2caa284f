#include "game/sound/Sequencer.h"

#include "game/sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace sound {

namespace {

// Gives the MIDI number of a name such as "C4", or -1 if it is malformed. C4 is 0 + 12 * 5 = 60,
// A4 is 9 + 60 = 69, and Bb3 is 11 - 1 + 48 = 58. The lowest name that can be written, Cb0, gives
// 11, so -1 never clashes with a real note.
int ParseNoteName(std::string_view name) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
    int midi = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++midi;
        ++i;
    } else if (name[i] == 'b') {
        --midi;
        ++i;
    }
    // Exactly one octave digit must remain. The length is tested first, so "C#" fails here without
    // reading past its end.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return -1;
    return midi + 12 * (name[i] - '0' + 1);
}

constexpr float kPluckRing = 0.3f; // seconds a pluck is held at most

// The part of a note's length that changes how it sounds: notes equal in it render alike.
int SoundingHold(Instrument instrument, int holdSamples) {
    switch (instrument) {
    case Instrument::Pluck:
    case Instrument::Spark:
        return std::min(holdSamples, ToSamples(kPluckRing));
    case Instrument::Bell:
    case Instrument::Kick:
    case Instrument::Snare:
    case Instrument::Hat:
    case Instrument::Shaker:
        return 0; // they ring their own length
    default:
        return holdSamples;
    }
}

// Renders one note into `s` (cleared first; its memory is reused).
void RenderNote(Instrument instrument, int midi, float hold, Signal& s) {
    const float f = MidiToHz(static_cast<float>(midi));
    s.clear();
    switch (instrument) {
    case Instrument::Pad: {
        Tone saw{.wave = Wave::Saw, .freq = f, .hold = hold, .gain = 0.55f};
        saw.env = {.attack = 0.35f, .decay = 0.5f, .sustain = 0.75f, .release = 0.9f};
        saw.vibratoHz = 0.3f;
        saw.vibratoCents = 4.0f;
        AddTone(s, 0.0f, saw); // thickened by the voice's chorus
        break; // filtered as a whole voice: cheaper than note by note, for long notes
    }
    case Instrument::Pluck: {
        const float ring = std::min(hold, kPluckRing);
        Tone tri{.wave = Wave::Triangle, .freq = f, .hold = ring, .gain = 0.8f};
        tri.env = {.attack = 0.003f, .decay = 0.45f, .sustain = 0.0f, .release = 0.12f};
        Tone edge = tri;
        edge.wave = Wave::Square;
        edge.duty = 0.25f;
        edge.gain = 0.2f;
        edge.env.decay = 0.12f;
        AddTone(s, 0.0f, tri);
        AddTone(s, 0.0f, edge);
        LowPass(s, 5500.0f);
        break;
    }
    case Instrument::Spark: {
        const float ring = std::min(hold, kPluckRing);
        Tone saw{.wave = Wave::Saw, .freq = f, .hold = ring, .gain = 0.5f};
        saw.env = {.attack = 0.002f, .decay = 0.22f, .sustain = 0.0f, .release = 0.08f};
        Tone pulse = saw;
        pulse.wave = Wave::Square;
        pulse.duty = 0.2f;
        pulse.freq = f * 2.0f;
        pulse.gain = 0.22f;
        pulse.env.decay = 0.1f;
        AddTone(s, 0.0f, saw);
        AddTone(s, 0.0f, pulse);
        HighPass(s, 400.0f);
        LowPass(s, 8000.0f);
        break;
    }
    case Instrument::Bell: {
        Tone fundamental{.wave = Wave::Sine, .freq = f, .hold = 1.4f, .gain = 0.7f};
        fundamental.env = {.attack = 0.003f, .decay = 1.4f, .sustain = 0.0f, .release = 0.05f};
        Tone octave = fundamental;
        octave.freq = f * 2.0f;
        octave.gain = 0.25f;
        octave.env.decay = 0.6f;
        Tone strike = fundamental;
        strike.freq = f * 2.76f;
        strike.gain = 0.12f;
        strike.env.decay = 0.2f;
        Tone shimmer = fundamental;
        shimmer.freq = f * 4.07f;
        shimmer.gain = 0.12f;
        shimmer.env.decay = 0.12f;
        AddTone(s, 0.0f, fundamental);
        AddTone(s, 0.0f, octave);
        AddTone(s, 0.0f, strike);
        AddTone(s, 0.0f, shimmer);
        break;
    }
    case Instrument::Lead: {
        Tone pulse{.wave = Wave::Square, .freq = f, .duty = 0.3f, .hold = hold, .gain = 0.45f};
        pulse.vibratoHz = 5.5f;
        pulse.vibratoCents = 10.0f;
        pulse.env = {.attack = 0.008f, .decay = 0.18f, .sustain = 0.55f, .release = 0.09f};
        Tone sine = pulse;
        sine.wave = Wave::Sine;
        sine.gain = 0.3f;
        AddTone(s, 0.0f, pulse);
        AddTone(s, 0.0f, sine);
        LowPass(s, 7000.0f);
        break;
    }
    case Instrument::Bass: {
        Tone tri{.wave = Wave::Triangle, .freq = f, .hold = hold, .gain = 0.8f};
        tri.env = {.attack = 0.004f, .decay = 0.2f, .sustain = 0.6f, .release = 0.06f};
        // The pulse's harmonics carry the line on a small speaker that cannot play its root.
        Tone pulse = tri;
        pulse.wave = Wave::Square;
        pulse.duty = 0.35f;
        pulse.gain = 0.45f;
        AddTone(s, 0.0f, tri);
        AddTone(s, 0.0f, pulse);
        LowPass(s, 1800.0f);
        break;
    }
    case Instrument::SubBass: {
        // A triangle rather than a sine: its soft odd harmonics carry the bass line on small
        // speakers that cannot play the fundamental.
        Tone tri{.wave = Wave::Triangle, .freq = f, .hold = hold, .gain = 0.9f};
        tri.env = {.attack = 0.06f, .decay = 0.4f, .sustain = 0.75f, .release = 0.35f};
        Tone octave = tri;
        octave.freq = f * 2.0f;
        octave.gain = 0.4f;
        AddTone(s, 0.0f, tri);
        AddTone(s, 0.0f, octave);
        break;
    }
    case Instrument::Kick: {
        Tone body{.wave = Wave::Sine, .freq = 170.0f, .freqEnd = 55.0f, .glide = 0.08f};
        body.hold = 0.2f;
        body.env = {.attack = 0.001f, .decay = 0.2f, .sustain = 0.0f, .release = 0.02f};
        Tone click{.wave = Wave::Noise, .freq = 22050.0f, .hold = 0.01f, .gain = 0.45f};
        click.env = {.attack = 0.0005f, .decay = 0.008f, .sustain = 0.0f, .release = 0.004f};
        click.seed = 7;
        AddTone(s, 0.0f, body);
        Signal c = Render(click);
        LowPass(c, 6000.0f);
        Mix(s, c, 0.0f);
        break;
    }
    case Instrument::Snare: {
        Tone rattle{.wave = Wave::Noise, .freq = 22050.0f, .hold = 0.18f, .gain = 0.7f};
        rattle.env = {.attack = 0.001f, .decay = 0.18f, .sustain = 0.0f, .release = 0.02f};
        rattle.seed = 11;
        AddTone(s, 0.0f, rattle);
        HighPass(s, 1200.0f);
        LowPass(s, 7000.0f);
        Tone body{.wave = Wave::Triangle, .freq = 200.0f, .freqEnd = 170.0f, .hold = 0.08f};
        body.gain = 0.6f;
        body.env = {.attack = 0.001f, .decay = 0.08f, .sustain = 0.0f, .release = 0.02f};
        AddTone(s, 0.0f, body);
        break;
    }
    case Instrument::Hat: {
        Tone noise{.wave = Wave::Noise, .freq = 22050.0f, .hold = 0.045f, .gain = 0.8f};
        noise.env = {.attack = 0.0005f, .decay = 0.045f, .sustain = 0.0f, .release = 0.01f};
        noise.seed = 23;
        AddTone(s, 0.0f, noise);
        HighPass(s, 6000.0f);
        HighPass(s, 6000.0f);
        break;
    }
    case Instrument::Shaker: {
        Tone noise{.wave = Wave::Noise, .freq = 22050.0f, .hold = 0.07f, .gain = 0.6f};
        noise.env = {.attack = 0.02f, .decay = 0.07f, .sustain = 0.0f, .release = 0.02f};
        noise.seed = 31;
        AddTone(s, 0.0f, noise);
        HighPass(s, 4000.0f);
        LowPass(s, 9000.0f);
        break;
    }
    }
}

// Adds `gain * src` at `start` into the loop, wrapping whatever rings past its end to its start.
void MixWrapped(Signal& loop, const float* src, size_t count, size_t start, float gain) {
    // The loop must not be empty, since its size is used as a divisor; Render rejects zero-length
    // songs beforehand.
    const size_t n = loop.size();
    size_t at = start % n;
    for (size_t done = 0; done < count;) {
        // Copies up to the end of the source or of the loop, whichever comes first. With a loop of
        // 100, a start of 90 and 130 samples, the runs are 10, 100 and 20. A sound longer than the
        // loop therefore overlaps itself.
        const size_t run = std::min(count - done, n - at);
        AddScaled(loop.data() + at, src + done, run, gain);
        done += run;
        at = 0;
    }
}

constexpr int kEchoTaps = 2; // a third would sit below -25 dB

} // namespace

// Reads tokens separated by blanks, one grid step each. "C4+E4 - . G4" gives C4 and E4 at step 0,
// both lengthened by one step, then a rest and G4 at step 3, with a step count of 4. An unreadable
// name throws.
std::vector<Note> ParsePattern(std::string_view pattern, int* stepCount) {
    std::vector<Note> notes;
    // A half-open range of indexes into `notes`, so that a "-" lengthens the whole chord at once.
    size_t ringingFrom = 0, ringingTo = 0; // notes of the last sounding step
    int step = 0;
    size_t pos = 0;
    while (pos < pattern.size()) {
        if (pattern[pos] == ' ' || pattern[pos] == '\n' || pattern[pos] == '\t') {
            ++pos;
            continue;
        }
        size_t end = pattern.find_first_of(" \n\t", pos);
        if (end == std::string_view::npos) end = pattern.size();
        const std::string_view token = pattern.substr(pos, end - pos);
        pos = end;
        if (token == "-") {
            for (size_t i = ringingFrom; i < ringingTo; ++i)
                ++notes[i].steps;
        } else if (token == ".") {
            // Emptying the range ends the sound: a "-" after a rest finds nothing to lengthen and
            // acts as another rest.
            ringingFrom = ringingTo = notes.size();
        } else {
            ringingFrom = notes.size();
            if (token == "x" || token == "o") {
                // Drum hits leave the pitch at its default; "x" is a full hit and "o" half as
                // strong.
                notes.push_back({.step = step, .velocity = token == "x" ? 1.0f : 0.5f});
            } else {
                // The bound includes the token's size so that a trailing plus is caught: "C4+"
                // leads to an empty last name, which is rejected.
                for (size_t from = 0; from <= token.size();) {
                    size_t plus = token.find('+', from);
                    if (plus == std::string_view::npos) plus = token.size();
                    const int midi = ParseNoteName(token.substr(from, plus - from));
                    if (midi < 0)
                        throw std::invalid_argument("bad note in pattern: " + std::string(token));
                    notes.push_back({.step = step, .midi = midi});
                    from = plus + 1;
                }
            }
            ringingTo = notes.size();
        }
        // Rests and holds move the grid on as well, so the count covers the full pattern and not
        // just its notes.
        ++step;
    }
    if (stepCount) *stepCount = step;
    return notes;
}

// The pointer returned is valid only until the next call: a kept note may be moved when the store
// grows, and the scratch buffer is overwritten by the next rendering. The caller has to mix the
// samples at once.
const float* Sequencer::NoteSamples(Instrument instrument, int midi, int holdSamples,
                                    size_t& count) {
    const auto key = std::make_tuple(instrument, midi, holdSamples);
    if (auto it = _keptAt.find(key); it != _keptAt.end()) {
        count = it->second.count;
        return _kept.data() + it->second.offset;
    }
    RenderNote(instrument, midi, static_cast<float>(holdSamples) / kSampleRate, _note);
    count = _note.size();
    // A note played once is mixed straight from the scratch buffer: keeping it would only touch
    // fresh memory.
    if (_uses[key] < 2) return _note.data();
    // An offset is stored instead of a pointer because the insertion below may reallocate. It must
    // be taken before that insertion, while the size still marks where the note will begin.
    _keptAt.emplace(key, Span{_kept.size(), count});
    _kept.insert(_kept.end(), _note.begin(), _note.end());
    return _kept.data() + _kept.size() - count;
}

Track Sequencer::Render(const Song& song, float peakDb) {
    if (song.bpm <= 0 || song.bars <= 0)
        throw std::invalid_argument("song " + song.name + " has no length");
    const std::vector<Section> form = song.form.empty() ? std::vector<Section>{{}} : song.form;
    const int sectionBeats = song.bars * 4;
    const int beats = sectionBeats * static_cast<int>(form.size());
    const double beatSamples = kSampleRate * 60.0 / song.bpm;
    const size_t length = SongFrames(song);
    if (length == 0) throw std::invalid_argument("song " + song.name + " is too fast");
    // Room for the interleaved loop at the end, so that it needs no buffer of its own.
    _mix.reserve(2 * length);
    _mix.assign(length, 0.0f);
    _mixRight.assign(length, 0.0f);
    _kept.clear();
    _keptAt.clear();
    _uses.clear();

    // Echo taps trail each sound, from side to side; reading the loop circularly, the echoes of
    // the last bar land on the first.
    const size_t delay = static_cast<size_t>(std::lround(song.echoBeats * beatSamples));
    auto addToMix = [&](const float* src, size_t count, size_t start, float gain, float echo,
                        float pan) {
        const float left = std::min(1.0f, 1.0f - pan), right = std::min(1.0f, 1.0f + pan);
        MixWrapped(_mix, src, count, start, gain * left);
        MixWrapped(_mixRight, src, count, start, gain * right);
        float tap = gain * echo;
        for (int i = 1; i <= kEchoTaps && echo > 0.0f && delay > 0; ++i) {
            tap *= song.echoFeedback;
            const bool across = i % 2 == 1;
            MixWrapped(_mix, src, count, start + i * delay, tap * (across ? right : left));
            MixWrapped(_mixRight, src, count, start + i * delay, tap * (across ? left : right));
        }
    };

    struct Pattern {
        std::vector<Note> notes;
        int steps = 0;
    };
    struct Voice {
        const Part* part;
        std::vector<Pattern> patterns; // `pattern`, then the variants
        double stepSamples = 0.0;
    };
    std::vector<Voice> voices;
    for (const Part& part : song.parts) {
        if (part.stepsPerBeat <= 0)
            throw std::invalid_argument("a part of " + song.name + " has no grid");
        Voice& v = voices.emplace_back(Voice{&part});
        const int sectionSteps = sectionBeats * part.stepsPerBeat;
        std::vector<std::string_view> texts{part.pattern};
        texts.insert(texts.end(), part.variants.begin(), part.variants.end());
        for (const std::string_view text : texts) {
            Pattern& p = v.patterns.emplace_back();
            p.notes = ParsePattern(text, &p.steps);
            if (p.steps == 0 || sectionSteps % p.steps != 0)
                throw std::invalid_argument("pattern of " + song.name + " does not fit its bars");
        }
        v.stepSamples = beatSamples / part.stepsPerBeat;
    }
    const auto pitched = [](Instrument i) {
        return i != Instrument::Kick && i != Instrument::Snare && i != Instrument::Hat &&
               i != Instrument::Shaker;
    };
    // Calls `play(note, midi, first step of its pattern's repeat)` for every note of the voice.
    const auto forEachNote = [&](size_t index, auto&& play) {
        const Voice& v = voices[index];
        const int sectionSteps = sectionBeats * v.part->stepsPerBeat;
        for (size_t s = 0; s < form.size(); ++s) {
            const Section& section = form[s];
            if (index < 32 && (section.rests >> index) & 1u) continue;
            const Pattern& p =
                v.patterns[static_cast<size_t>(std::max(0, section.pattern)) % v.patterns.size()];
            const int shift = pitched(v.part->instrument) ? section.transpose : 0;
            for (int repeat = 0; repeat < sectionSteps / p.steps; ++repeat)
                for (const Note& note : p.notes)
                    play(note, note.midi + shift,
                         static_cast<int>(s) * sectionSteps + repeat * p.steps);
        }
    };
    auto holdOf = [](const Voice& v, const Note& note) {
        return SoundingHold(v.part->instrument,
                            static_cast<int>(std::lround(note.steps * v.stepSamples)));
    };
    for (size_t i = 0; i < voices.size(); ++i)
        forEachNote(i, [&](const Note& note, int midi, int) {
            ++_uses[{voices[i].part->instrument, midi, holdOf(voices[i], note)}];
        });

    for (size_t i = 0; i < voices.size(); ++i) {
        const Voice& v = voices[i];
        const Part& part = *v.part;
        // A voice with effects is gathered on its own and treated once; others go straight in.
        const bool filtered = part.lowPassHz > 0.0f || part.chorus > 0.0f;
        if (filtered) _voice.assign(length, 0.0f);
        forEachNote(i, [&](const Note& note, int midi, int firstStep) {
            size_t count = 0;
            const float* samples = NoteSamples(part.instrument, midi, holdOf(v, note), count);
            const auto start =
                static_cast<size_t>(std::lround((firstStep + note.step) * v.stepSamples));
            if (filtered)
                MixWrapped(_voice, samples, count, start, note.velocity);
            else
                addToMix(samples, count, start, part.gain * note.velocity, part.echo, part.pan);
        });
        if (filtered) {
            if (part.lowPassHz > 0.0f) LowPassLoop(_voice, part.lowPassHz);
            addToMix(_voice.data(), length, 0, part.gain, part.echo, part.pan);
            // Slow sways, a few seconds a cycle, a little apart on the two sides: a wide voice.
            if (part.chorus > 0.0f) {
                const int sways = std::max(2, static_cast<int>(length / (6 * kSampleRate)));
                AddChorusLoop(_voice, _mix, part.gain * part.chorus, 0.007f, 0.003f, sways);
                AddChorusLoop(_voice, _mixRight, part.gain * part.chorus, 0.011f, 0.004f,
                              sways + 1);
            }
        }
    }

    // A touch of room: each side hears the other a few milliseconds late, softly.
    if (song.room > 0.0f) {
        const size_t early = static_cast<size_t>(ToSamples(0.013f));
        const size_t later = static_cast<size_t>(ToSamples(0.021f));
        _voice.assign(_mix.begin(), _mix.end());
        for (size_t k = 0; k < length; ++k)
            _mix[(k + later) % length] += song.room * _mixRight[k];
        for (size_t k = 0; k < length; ++k)
            _mixRight[(k + early) % length] += song.room * _voice[k];
    }

    if (song.highPassHz > 0.0f)
        for (Signal* side : {&_mix, &_mixRight})
            for (int pass = 0; pass < 2; ++pass) { // the loop less its lows, seamless
                _voice.assign(side->begin(), side->end());
                LowPassLoop(_voice, song.highPassHz);
                for (size_t k = 0; k < length; ++k)
                    (*side)[k] -= _voice[k];
            }

    // One interleaved signal: both sides share the saturation and the peak. It is made in place,
    // from the end (frame k moves to 2k and 2k + 1, which no later step reads). The other
    // loop-sized buffers go as soon as they are done with: songs are rendered several at once.
    Signal().swap(_voice);
    Signal().swap(_kept);
    _keptAt.clear();
    _mix.resize(2 * length);
    for (size_t k = length; k-- > 0;) {
        _mix[2 * k + 1] = _mixRight[k];
        _mix[2 * k] = _mix[k];
    }
    Signal().swap(_mixRight);
    // Tame the drum peaks a little so the body of the mix sits louder: the saturation is driven
    // relative to the mix's peak.
    if (song.drive > 0.0f) {
        const float peak = Peak(_mix);
        if (peak > 0.0f) SoftClip(_mix, song.drive / peak);
    }
    Track track{song.name, song.bpm, beats, Finish(_mix, peakDb, 0.0f)};
    Signal().swap(_mix);
    return track;
}

// For a single song. A caller with several does better to keep one Sequencer, as MusicBank::Build
// does, and reuse its buffers.
Track RenderSong(const Song& song, float peakDb) {
    return Sequencer().Render(song, peakDb);
}

std::size_t SongFrames(const Song& song) {
    if (song.bpm <= 0 || song.bars <= 0) return 0;
    const int beats = song.bars * 4 * static_cast<int>(std::max<std::size_t>(1, song.form.size()));
    return static_cast<size_t>(std::lround(beats * (kSampleRate * 60.0 / song.bpm)));
}

} // namespace sound

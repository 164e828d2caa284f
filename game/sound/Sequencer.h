#pragma once
// A small step sequencer: songs are a few voices, each a fixed pattern of notes on a beat grid,
// rendered into one stereo loop whose length is a whole number of bars. A song may be a form of
// sections that vary its patterns (another pattern, a key change, voices resting), so that the
// loop runs a long time before it repeats. Notes that ring past the loop point (releases,
// echoes) wrap around to its start, so the loop plays back without a seam.
#include "game/sound/Pcm.h"

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace sound {

enum class Instrument {
    Pad,     // slow saw; give its part a low pass and a chorus
    Pluck,   // short triangle pluck for arpeggios and chord stabs
    Bell,    // sine partials, long ring
    Lead,    // pulse with vibrato
    Bass,    // triangle and pulse, filtered
    SubBass, // soft triangle bass
    Kick,
    Snare,
    Hat,
    Shaker,
    Spark, // bright saw and pulse pluck, an octave of sparkle over arpeggios
};

/// One note of a pattern, in grid steps.
struct Note {
    int step = 0;
    int steps = 1; // length until the release starts
    int midi = 60;
    float velocity = 1.0f;
};

/// Parses a pattern: space-separated tokens, one per grid step.
///   C4, F#3, Bb5   a note (octave 4 holds middle C); join notes with '+' for a chord: C4+E4+G4
///   x / o          a hit at full / half velocity (drums; the instrument sets the pitch)
///   -              the notes of the previous step ring one step more
///   .              rest
/// Throws std::invalid_argument on an unknown token (patterns are fixed data: a typo is a bug).
std::vector<Note> ParsePattern(std::string_view pattern, int* stepCount = nullptr);

/// One voice of a song; a pattern shorter than the song repeats.
struct Part {
    Instrument instrument = Instrument::Pluck;
    int stepsPerBeat = 2; // 1: quarters, 2: eighths, 4: sixteenths
    std::string_view pattern;
    float gain = 1.0f;
    float echo = 0.0f;      // share of the voice sent through the echo
    float lowPassHz = 0.0f; // darkens the voice as a whole (0: left as the instrument sounds)
    float chorus = 0.0f;    // level of a swaying delayed copy that thickens the voice (0: none)
    float pan = 0.0f;       // place in the stereo field: -1 left, 0 middle, 1 right
    /// Patterns a section may choose instead of `pattern` (its number 1, 2...; 0 is `pattern`).
    std::vector<std::string_view> variants = {};
};

/// One section of a song's form: `bars` of the song with each part's chosen pattern.
struct Section {
    int pattern = 0;    // each part plays its pattern of this number (wrapping over its count)
    int transpose = 0;  // semitones added to every pitched note
    unsigned rests = 0; // bit i set: part i is silent in this section
};

struct Song {
    std::string name;
    int bpm = 120; // kSampleRate * 60 should divide by it, so that every beat is whole samples
    int bars = 4;  // of four beats
    float echoBeats = 0.75f;
    float echoFeedback = 0.35f;
    float drive = 1.6f; // saturation of the mix, taming drum peaks (0: none, for quiet songs)
    std::vector<Part> parts;
    /// The sections in order, `bars` each; empty: one section of pattern 0.
    std::vector<Section> form = {};
    float room = 0.0f; // level of the short reflections between the sides (0: none)
    /// The mix loses what lies below this (12 dB per octave): lows a small speaker cannot play
    /// only eat its headroom (0: kept).
    float highPassHz = 0.0f;
};

/// A rendered loop: `pcm` holds interleaved stereo frames.
struct Track {
    std::string name;
    int bpm = 0;
    int beats = 0;
    Pcm pcm;
    static constexpr int kChannels = 2;
    std::size_t Frames() const { return pcm.samples.size() / kChannels; }
    double Seconds() const { return pcm.Seconds() / kChannels; }
};

/// Renders songs as seamless loops. It keeps its note buffers from one song to the next: first
/// touches of fresh memory cost about as much as the synthesis itself. The loop-sized buffers
/// (tens of MB for a long song) are let go once a song is done.
class Sequencer {
public:
    /// `song` as a loop peaking at `peakDb` dBFS. Throws std::invalid_argument when the song has
    /// no length, or a pattern does not parse, has no grid or does not divide the song evenly.
    Track Render(const Song& song, float peakDb);

private:
    struct Span {
        size_t offset, count;
    };
    const float* NoteSamples(Instrument instrument, int midi, int holdSamples, size_t& count);

    std::vector<float> _mix;                          // the loop being built, left
    std::vector<float> _mixRight;                     // and right
    std::vector<float> _voice;                        // one filtered voice, before it joins the mix
    std::vector<float> _note;                         // the note being rendered
    std::vector<float> _kept;                         // notes played more than once, back to back
    using NoteKey = std::tuple<Instrument, int, int>; // instrument, pitch, samples held
    std::map<NoteKey, Span> _keptAt;
    std::map<NoteKey, int> _uses; // times each note is played in the song
};

/// Sequencer().Render(song, peakDb).
Track RenderSong(const Song& song, float peakDb);
/// The frames of the song's rendered loop, known without rendering it; 0 when it has no length.
std::size_t SongFrames(const Song& song);

} // namespace sound

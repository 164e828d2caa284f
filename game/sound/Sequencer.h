#pragma once
// A small step sequencer: songs are a few voices, each a fixed pattern of notes on a beat grid,
// rendered into one loop whose length is a whole number of bars. Notes that ring past the loop
// point (releases, echoes) wrap around to its start, so the loop plays back without a seam.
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
};

struct Song {
    std::string name;
    int bpm = 120; // kSampleRate * 60 should divide by it, so that every beat is whole samples
    int bars = 4;  // of four beats
    float echoBeats = 0.75f;
    float echoFeedback = 0.35f;
    float drive = 1.6f; // saturation of the mix, taming drum peaks (0: none, for quiet songs)
    std::vector<Part> parts;
};

/// A rendered loop.
struct Track {
    std::string name;
    int bpm = 0;
    int beats = 0;
    Pcm pcm;
};

/// Renders songs as seamless loops. It keeps its working buffers from one song to the next:
/// first touches of fresh memory cost about as much as the synthesis itself.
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

    std::vector<float> _mix;                          // the loop being built
    std::vector<float> _voice;                        // one filtered voice, before it joins the mix
    std::vector<float> _note;                         // the note being rendered
    std::vector<float> _kept;                         // notes played more than once, back to back
    using NoteKey = std::tuple<Instrument, int, int>; // instrument, pitch, samples held
    std::map<NoteKey, Span> _keptAt;
    std::map<NoteKey, int> _uses; // times each note is played in the song
};

/// Sequencer().Render(song, peakDb).
Track RenderSong(const Song& song, float peakDb);

} // namespace sound

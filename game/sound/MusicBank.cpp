/*
 * Four songs are written here as text patterns and rendered to tracks in two lists, one calm and
 * one with drums. Each song function fills in the tempo and mix settings, then the parts with
 * their patterns, then a form that lists the sections to play. A section picks a pattern by number
 * and names the parts that rest, as bits that follow the order of the parts. Build renders the
 * songs at the same time and collects the tracks in the order in which the songs are listed.
 */
#include "game/sound/MusicBank.h"

#include <future>
#include <optional>

namespace sound {

namespace {

// Bit of part `i` in a section's rests.
constexpr unsigned Rest(int i) {
    // The bits are joined with |, so one number can silence several parts. In Dawn, Bell is part 2
    // and Spark part 5: 4 | 32 = 36. The shift needs an index from 0 up to less than the width of
    // unsigned.
    return 1u << i;
}

// C major, Cmaj7 | Am7 | Fmaj7 | G6 and Fmaj7 | G6 | Em7 | Am7: a slow bell line over a pad, a
// rippling arpeggio and a high sparkle, in eleven sections.
Song Dawn() {
    // Lengths are written in beats, so the tempo alone sets the duration: 4 bars of 4 beats at 84
    // bpm last 16 * 60 / 84 = 11.4 seconds, and eleven such sections about 126 seconds.
    Song s{.name = "Dawn",
           .bpm = 84,
           .bars = 4,
           .echoBeats = 0.75f,
           .echoFeedback = 0.4f,
           .drive = 0.0f,
           .room = 0.14f,
           .highPassHz = 90.0f};
    // The names must stand in the same order as the entries of s.parts below. Nothing checks this:
    // a part inserted or moved without its name would make Rest silence a different instrument.
    enum { Pad, Pluck, Bell, Sub, Shaker, Spark };
    // The number after the instrument is the steps per beat. Each note, chord, dash or dot takes
    // one step, so Pad's 16 steps at 1, Pluck's 32 at 2 and Spark's 64 at 4 all fill the same 16
    // beats, while Shaker's 8 at 2 cover a single bar. The strings in the inner braces are the
    // further patterns, numbered from 1. Neighbouring literals are joined as they stand, so the
    // space at the end of a line keeps two notes from running together.
    s.parts = {
        {Instrument::Pad,
         1,
         "C4+E4+G4+B4 - - - A3+C4+E4+G4 - - - F3+A3+C4+E4 - - - G3+B3+D4+E4 - - -",
         0.26f,
         0.0f,
         4500.0f,
         0.8f,
         0.0f,
         {"F3+A3+C4+E4 - - - G3+B3+D4+E4 - - - E3+G3+B3+D4 - - - A3+C4+E4+G4 - - -"}},
        {Instrument::Pluck,
         2,
         "C5 E5 G5 B5 C6 B5 G5 E5  A4 C5 E5 G5 A5 G5 E5 C5 "
         "F4 A4 C5 E5 F5 E5 C5 A4  G4 B4 D5 E5 G5 E5 D5 B4",
         0.22f,
         0.35f,
         0.0f,
         0.0f,
         -0.6f,
         {"F4 A4 C5 E5 F5 E5 C5 A4  G4 B4 D5 E5 G5 E5 D5 B4 "
          "E4 G4 B4 D5 E5 D5 B4 G4  A4 C5 E5 G5 A5 G5 E5 C5"}},
        {Instrument::Bell,
         2,
         "G5 - - - E5 - - -  C6 - - - . . B5 -  A5 - - - . . G5 -  D5 - - - . . . .",
         0.3f,
         0.3f,
         0.0f,
         0.0f,
         0.35f,
         {"A5 - - - C6 - - -  B5 - - - . . D6 -  G5 - - - . . B5 -  C6 - - - . . . .",
          "E5 - G5 - C6 - - -  C6 - A5 - E5 - - -  F5 - A5 - C6 - A5 -  B5 - - - D6 - - -",
          "C6 - A5 - F5 - - -  D6 - B5 - G5 - - -  B5 - G5 - E5 - - -  C6 - - - . . . ."}},
        {Instrument::SubBass,
         1,
         "C3 - - - A2 - - - F2 - - - G2 - - -",
         0.3f,
         0.0f,
         0.0f,
         0.0f,
         0.0f,
         {"F2 - - - G2 - - - E2 - - - A2 - - -"}},
        {Instrument::Shaker, 2, ". o . o . o . o", 0.45f, 0.0f, 0.0f, 0.0f, 0.4f},
        {Instrument::Spark,
         4,
         "G5 . C6 . E6 . G6 . E6 . C6 . G5 . . .  A5 . C6 . E6 . A6 . E6 . C6 . A5 . . . "
         "A5 . C6 . F6 . A6 . F6 . C6 . A5 . . .  G5 . B5 . D6 . G6 . E6 . D6 . B5 . . .",
         0.26f,
         0.4f,
         0.0f,
         0.0f,
         0.6f,
         {"A5 . C6 . F6 . A6 . F6 . C6 . A5 . . .  G5 . B5 . D6 . G6 . E6 . D6 . B5 . . . "
          "G5 . B5 . E6 . G6 . E6 . B5 . G5 . . .  A5 . C6 . E6 . A6 . E6 . C6 . A5 . . ."}},
    };
    // The first number is the pattern, the last the resting parts; what is left out keeps its
    // default. Bell patterns 0 and 2 follow the first chord sequence, 1 and 3 the second, a
    // pairing to keep when rewriting a tune. The first and last sections rest the same two parts,
    // so a repeat of the track joins two equally thin passages.
    s.form = {
        {0, 0, Rest(Bell) | Rest(Spark)},
        {0},
        {1},
        {2, 0, Rest(Spark)},
        {3},
        {0, 2},
        {1, 2},
        {2, 0, Rest(Pluck) | Rest(Shaker)},
        {3},
        {0},
        {1, 0, Rest(Bell) | Rest(Spark)},
    };
    return s;
}

// D minor, Dm9 | Bbmaj7 | F | C and Gm7 | Bbmaj7 | Dm | Am: broken chords under a bell tune, in
// twelve sections.
Song Meadow() {
    // At 90 bpm a section of 16 beats lasts 10.7 seconds, and the twelve sections make 128
    // seconds.
    Song s{.name = "Meadow",
           .bpm = 90,
           .bars = 4,
           .echoBeats = 1.5f,
           .echoFeedback = 0.35f,
           .drive = 0.0f,
           .room = 0.14f,
           .highPassHz = 90.0f};
    // Bell and Pluck are swapped compared with Dawn, so Rest(Bell) is 2 here and 4 there. A form
    // copied between the two songs works because it uses the names and not the numbers.
    enum { Pad, Bell, Pluck, Sub, Shaker, Spark };
    s.parts = {
        {Instrument::Pad,
         1,
         "D4+F4+A4+C5 - - - Bb3+D4+F4+A4 - - - A3+C4+F4 - - - G3+C4+E4 - - -",
         0.24f,
         0.0f,
         4500.0f,
         0.8f,
         0.0f,
         {"G3+Bb3+D4+F4 - - - Bb3+D4+F4+A4 - - - A3+D4+F4 - - - A3+C4+E4 - - -"}},
        {Instrument::Bell,
         2,
         "D5 - F5 - A5 - - G5  F5 - D5 - - - C5 D5  C5 - A4 - C5 - F5 -  E5 - - - G5 - - -",
         0.32f,
         0.3f,
         0.0f,
         0.0f,
         0.35f,
         {"G5 - Bb5 - D6 - - C6  Bb5 - A5 - - - F5 -  F5 - A5 - D6 - - -  E5 - - - C5 - - -",
          "A5 - - - F5 - D5 -  D5 - F5 - A5 - - -  C6 - A5 - F5 - - -  G5 - E5 - C5 - - -",
          "D6 - - - Bb5 - G5 -  F5 - - - D5 - - -  A5 - F5 - D5 - F5 -  E5 - - - A5 - - -"}},
        {Instrument::Pluck,
         2,
         "D4 A4 F4 A4 C5 A4 F4 A4  Bb3 F4 D4 F4 A4 F4 D4 F4 "
         "F3 C4 A3 C4 F4 C4 A3 C4  C4 G4 E4 G4 C5 G4 E4 G4",
         0.18f,
         0.25f,
         0.0f,
         0.0f,
         -0.6f,
         {"G3 D4 Bb3 D4 F4 D4 Bb3 D4  Bb3 F4 D4 F4 A4 F4 D4 F4 "
          "D4 A4 F4 A4 D5 A4 F4 A4  A3 E4 C4 E4 A4 E4 C4 E4"}},
        {Instrument::SubBass,
         1,
         "D3 - - - Bb2 - - - F2 - - - C3 - - -",
         0.3f,
         0.0f,
         0.0f,
         0.0f,
         0.0f,
         {"G2 - - - Bb2 - - - D3 - - - A2 - - -"}},
        {Instrument::Shaker, 1, ". o . o", 0.45f, 0.0f, 0.0f, 0.0f, 0.4f},
        {Instrument::Spark,
         4,
         "A5 . D6 . F6 . A6 . F6 . D6 . A5 . . .  F5 . Bb5 . D6 . F6 . D6 . Bb5 . F5 . . . "
         "F5 . A5 . C6 . F6 . C6 . A5 . F5 . . .  E5 . G5 . C6 . E6 . C6 . G5 . E5 . . .",
         0.26f,
         0.4f,
         0.0f,
         0.0f,
         0.6f,
         {"G5 . Bb5 . D6 . G6 . D6 . Bb5 . G5 . . .  F5 . Bb5 . D6 . F6 . D6 . Bb5 . F5 . . . "
          "F5 . A5 . D6 . F6 . D6 . A5 . F5 . . .  E5 . A5 . C6 . E6 . C6 . A5 . E5 . . ."}},
    };
    // As in Dawn, even pattern numbers go with the first chords and odd ones with the second. The
    // eighth section rests parts 4 and 5, 16 | 32 = 48, which leaves pad, bell, pluck and bass.
    s.form = {
        {0, 0, Rest(Bell) | Rest(Spark)},
        {0},
        {1},
        {2},
        {3, 0, Rest(Pluck)},
        {0, -2},
        {1, -2},
        {2, 0, Rest(Shaker) | Rest(Spark)},
        {3},
        {1},
        {2, 0, Rest(Spark)},
        {0, 0, Rest(Bell)},
    };
    return s;
}

// C major, C | G | Am | F and Am | F | C | G at 120 bpm: bouncy bass, off-beat chords, a pulse
// lead and a sixteenth sparkle, in eight sections.
Song Bounce() {
    // A section is 8 bars here, twice that of the calm songs: 32 beats at 120 bpm last 16 seconds,
    // and eight sections 128 seconds.
    Song s{.name = "Bounce",
           .bpm = 120,
           .bars = 8,
           .echoBeats = 0.75f,
           .echoFeedback = 0.3f,
           .drive = 2.2f,
           .room = 0.12f,
           .highPassHz = 120.0f};
    enum { Kick, Snare, Hat, Bass, Pluck, Lead, Spark };
    // Only Lead is written out for the full 8 bars, 64 steps at 2 per beat, so its tune crosses
    // the four chords twice with different notes. Bass, Pluck and Spark cover 4 bars and the drums
    // one. The single dash on a line of its own in Lead's second pattern is its 64th step;
    // dropping it would leave the pattern half a beat short.
    s.parts = {
        {Instrument::Kick, 4, "x . . . . . . . x . x . . . . .", 0.55f, 0.0f},
        {Instrument::Snare, 4, ". . . . x . . . . . . . x . . .", 0.6f, 0.0f, 0.0f, 0.0f, -0.15f},
        {Instrument::Hat,
         4,
         "x . o . x . o . x . o . x . o o",
         0.8f,
         0.0f,
         0.0f,
         0.0f,
         0.45f,
         {"x o o o x o o o x o o o x o x o"}},
        {Instrument::Bass,
         2,
         "C3 . C4 . C3 C3 C4 G3  G3 . G4 . G3 G3 G4 D4 "
         "A3 . A4 . A3 A3 A4 E4  F3 . F4 . F3 F3 F4 G3",
         0.42f,
         0.0f,
         0.0f,
         0.0f,
         0.0f,
         {"A3 . A4 . A3 A3 A4 E4  F3 . F4 . F3 F3 F4 C4 "
          "C3 . C4 . C3 C3 C4 G3  G3 . G4 . G3 G3 G4 D4"}},
        {Instrument::Pluck,
         2,
         ". C4+E4+G4 . C4+E4+G4 . C4+E4+G4 . C4+E4+G4 "
         ". B3+D4+G4 . B3+D4+G4 . B3+D4+G4 . B3+D4+G4 "
         ". A3+C4+E4 . A3+C4+E4 . A3+C4+E4 . A3+C4+E4 "
         ". A3+C4+F4 . A3+C4+F4 . A3+C4+F4 . A3+C4+F4",
         0.13f,
         0.0f,
         0.0f,
         0.0f,
         -0.6f,
         {". A3+C4+E4 . A3+C4+E4 . A3+C4+E4 . A3+C4+E4 "
          ". A3+C4+F4 . A3+C4+F4 . A3+C4+F4 . A3+C4+F4 "
          ". C4+E4+G4 . C4+E4+G4 . C4+E4+G4 . C4+E4+G4 "
          ". B3+D4+G4 . B3+D4+G4 . B3+D4+G4 . B3+D4+G4"}},
        {Instrument::Lead,
         2,
         "G5 - E5 - G5 - C6 -  B5 - G5 - D5 - G5 -  A5 - - C6 B5 - A5 -  F5 - A5 - G5 - - - "
         "E5 G5 C6 G5 E5 - D5 -  D5 G5 B5 G5 D5 - C5 -  C5 E5 A5 E5 C6 - B5 -  A5 - G5 - F5 - D5 -",
         0.28f,
         0.3f,
         0.0f,
         0.0f,
         0.2f,
         {"E5 - A5 - C6 - A5 -  F5 - A5 - C6 - - -  E5 - G5 - C6 - E6 -  D6 - B5 - G5 - - - "
          "A5 C6 E6 C6 A5 - E5 -  F5 A5 C6 A5 F5 - C6 -  G5 C6 E6 C6 G5 - E5 -  D5 - G5 - B5 - D6 "
          "-",
          "C6 - - - E6 - C6 -  B5 - - - D6 - B5 -  C6 - A5 - E5 - A5 -  A5 - F5 - C5 - - - "
          "G5 - C6 - E6 - G6 -  G6 - D6 - B5 - G5 -  A5 - C6 - E6 - C6 -  C6 - A5 - F5 - - -",
          "A5 - - - E5 - - -  C6 - - - A5 - - -  G5 - E5 - C5 - E5 -  B5 - G5 - D5 - G5 - "
          "A5 - - C6 B5 - A5 -  A5 - F5 - C6 - A5 -  G5 - - E5 G5 - C6 -  B5 - - - G5 - - -"}},
        {Instrument::Spark,
         4,
         "C6 . G6 . E6 . G6 . C6 . G6 . E6 . G6 .  B5 . G6 . D6 . G6 . B5 . G6 . D6 . G6 . "
         "C6 . A6 . E6 . A6 . C6 . A6 . E6 . A6 .  C6 . A6 . F6 . A6 . C6 . A6 . F6 . A6 .",
         0.4f,
         0.3f,
         0.0f,
         0.0f,
         0.6f,
         {"C6 . A6 . E6 . A6 . C6 . A6 . E6 . A6 .  C6 . A6 . F6 . A6 . C6 . A6 . F6 . A6 . "
          "C6 . G6 . E6 . G6 . C6 . G6 . E6 . G6 .  B5 . G6 . D6 . G6 . B5 . G6 . D6 . G6 ."}},
    };
    // The fourth section rests parts 0 and 1, 1 | 2 = 3, so the hat carries the rhythm alone under
    // the tune. The last section rests Lead and ends on G, which leads back to the opening C when
    // the track repeats.
    s.form = {
        {0, 0, Rest(Spark)},
        {1},
        {0},
        {2, 0, Rest(Kick) | Rest(Snare)},
        {3, 2},
        {1, 2, Rest(Hat)},
        {2},
        {3, 0, Rest(Lead)},
    };
    return s;
}

// A minor, Am | F | C | G and F | G | Em | Am at 126 bpm: four on the floor, octave bass, a
// sixteenth arpeggio and a high sparkle, in eight sections.
Song Sprint() {
    // Apart from the name and tempo the settings equal Bounce's. Eight sections of 32 beats at 126
    // bpm last about 122 seconds.
    Song s{.name = "Sprint",
           .bpm = 126,
           .bars = 8,
           .echoBeats = 0.75f,
           .echoFeedback = 0.3f,
           .drive = 2.2f,
           .room = 0.12f,
           .highPassHz = 120.0f};
    enum { Kick, Snare, Hat, Bass, Pluck, Lead, Spark };
    // At 4 steps per beat, Kick's x falls on every beat, Snare's on beats 2 and 4, and the x of
    // Hat's first pattern halfway between two kicks. Changing the steps per beat of one drum alone
    // would pull them apart.
    s.parts = {
        {Instrument::Kick, 4, "x . . . x . . . x . . . x . . .", 0.5f, 0.0f},
        {Instrument::Snare, 4, ". . . . x . . . . . . . x . . o", 0.58f, 0.0f, 0.0f, 0.0f, -0.15f},
        {Instrument::Hat,
         4,
         "o o x o o o x o o o x o o o x o",
         0.75f,
         0.0f,
         0.0f,
         0.0f,
         0.45f,
         {"o . x . o . x . o . x . o o x o"}},
        {Instrument::Bass,
         2,
         "A3 A4 A3 A4 A3 A4 A3 A4  F3 F4 F3 F4 F3 F4 F3 F4 "
         "C3 C4 C3 C4 C3 C4 C3 C4  G3 G4 G3 G4 G3 G4 G3 G4",
         0.38f,
         0.0f,
         0.0f,
         0.0f,
         0.0f,
         {"F3 F4 F3 F4 F3 F4 F3 F4  G3 G4 G3 G4 G3 G4 G3 G4 "
          "E3 E4 E3 E4 E3 E4 E3 E4  A3 A4 A3 A4 A3 A4 A3 A4"}},
        {Instrument::Pluck,
         4,
         "A4 C5 E5 C5 A4 C5 E5 C5 A4 C5 E5 C5 A4 C5 E5 C5 "
         "A4 C5 F5 C5 A4 C5 F5 C5 A4 C5 F5 C5 A4 C5 F5 C5 "
         "G4 C5 E5 C5 G4 C5 E5 C5 G4 C5 E5 C5 G4 C5 E5 C5 "
         "G4 B4 D5 B4 G4 B4 D5 B4 G4 B4 D5 B4 G4 B4 D5 B4",
         0.11f,
         0.2f,
         0.0f,
         0.0f,
         -0.6f,
         {"A4 C5 F5 C5 A4 C5 F5 C5 A4 C5 F5 C5 A4 C5 F5 C5 "
          "B4 D5 G5 D5 B4 D5 G5 D5 B4 D5 G5 D5 B4 D5 G5 D5 "
          "B4 E5 G5 E5 B4 E5 G5 E5 B4 E5 G5 E5 B4 E5 G5 E5 "
          "A4 C5 E5 C5 A4 C5 E5 C5 A4 C5 E5 C5 A4 C5 E5 C5"}},
        {Instrument::Lead,
         2,
         "A5 - C6 A5 E6 - D6 C6  C6 - A5 - F5 - A5 -  G5 - C6 G5 E6 - D6 C6  B5 - D6 - G5 - - - "
         "E5 A5 C6 E6 D6 C6 B5 A5  A5 - F5 - C6 - A5 -  G5 E5 G5 C6 E6 - D6 -  B5 - G5 - D6 - B5 -",
         0.26f,
         0.3f,
         0.0f,
         0.0f,
         0.2f,
         {"F5 - A5 - C6 - A5 -  G5 - B5 - D6 - B5 -  E5 - G5 - B5 - - -  A5 - C6 - E6 - - - "
          "C6 A5 F5 A5 C6 - F6 -  D6 B5 G5 B5 D6 - G6 -  B5 G5 E5 G5 B5 - E6 -  E6 - C6 - A5 - - -",
          "E6 - - - C6 - A5 -  F5 - - - A5 - C6 -  E6 - - - G5 - C6 -  D6 - - - B5 - G5 - "
          "A5 - C6 - E6 - A6 -  F6 - C6 - A5 - F5 -  G5 - C6 - E6 - G6 -  D6 - B5 - G5 - - -",
          "A5 - - - F5 - - -  B5 - - - G5 - - -  G5 - E5 - B5 - G5 -  A5 - E5 - C6 - - - "
          "F5 - - A5 C6 - A5 -  G5 - - B5 D6 - B5 -  E5 - - G5 B5 - G5 -  A5 - - - - - . ."}},
        {Instrument::Spark,
         4,
         "E6 . A6 . . . E6 . C7 . . . A6 . . .  F6 . A6 . . . F6 . C7 . . . A6 . . . "
         "E6 . G6 . . . E6 . C7 . . . G6 . . .  D6 . G6 . . . D6 . B6 . . . G6 . . .",
         0.4f,
         0.3f,
         0.0f,
         0.0f,
         0.6f,
         {"F6 . A6 . . . F6 . C7 . . . A6 . . .  D6 . G6 . . . D6 . B6 . . . G6 . . . "
          "E6 . G6 . . . E6 . B6 . . . G6 . . .  E6 . A6 . . . E6 . C7 . . . A6 . . ."}},
    };
    // The plan matches Bounce's, except that the second number in the fifth and sixth sections is
    // -2 in place of 2.
    s.form = {
        {0, 0, Rest(Spark)},
        {1},
        {0},
        {2, 0, Rest(Kick) | Rest(Snare)},
        {3, -2},
        {1, -2, Rest(Hat)},
        {2},
        {3, 0, Rest(Lead)},
    };
    return s;
}

} // namespace

std::vector<Song> MusicBank::MapSongs() {
    // The order here becomes the order of the tracks in MusicMap. Each call composes the songs
    // afresh, so a caller may move them out of the result.
    return {Dawn(), Meadow()};
}

std::vector<Song> MusicBank::Match3Songs() {
    return {Bounce(), Sprint()};
}

MusicBank MusicBank::Build(std::stop_token stop) {
    // Each song is minutes of sound: they are rendered side by side, each on a thread of its
    // own that ends before Build returns (the samples are the same as one after the other).
    // Once `stop` is requested, a song not yet begun is left out.
    const auto start = [&stop](Song song, float peakDb) {
        // The async policy forces a thread for each song; the default policy could put the work
        // off until get() and render one after another. The task owns its song and its copy of the
        // token, since the caller's song is gone once the loop ends. The token is looked at once,
        // before rendering, so a song already begun is finished.
        return std::async(std::launch::async, [song = std::move(song), peakDb, stop] {
            return stop.stop_requested() ? std::optional<Track>() : RenderSong(song, peakDb);
        });
    };
    // Both lists are filled before the first get(), or the songs would wait for each other. A
    // future from std::async also waits in its destructor, so the threads end before Build is left
    // even when a get() throws.
    std::vector<std::future<std::optional<Track>>> map, match3;
    for (Song& song : MapSongs())
        map.push_back(start(std::move(song), kMapPeakDb));
    // The level songs peak 1 dB higher: -5 dBFS is about 0.56 of full scale, against 0.50 for the
    // -6 of the map songs.
    for (Song& song : Match3Songs())
        match3.push_back(start(std::move(song), kMatch3PeakDb));
    MusicBank bank;
    // Collecting in starting order keeps the tracks in song order, whichever finishes first. A
    // song left out adds no entry, so after a stop the lists can be shorter or empty, and a
    // track's index may no longer match its song's.
    for (auto& track : map)
        if (auto t = track.get()) bank.MusicMap.push_back(std::move(*t));
    for (auto& track : match3)
        if (auto t = track.get()) bank.MusicMatch3.push_back(std::move(*t));
    return bank;
}

} // namespace sound

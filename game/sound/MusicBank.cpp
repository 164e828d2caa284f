#include "game/sound/MusicBank.h"

namespace sound {

namespace {

constexpr float kMapPeakDb = -6.0f;
constexpr float kMatch3PeakDb = -5.0f;

// C major, Cmaj7 | Am7 | Fmaj7 | G6: a slow bell line over a pad and a rippling arpeggio.
Song Dawn() {
    Song s{.name = "Dawn",
           .bpm = 84,
           .bars = 4,
           .echoBeats = 0.75f,
           .echoFeedback = 0.4f,
           .drive = 0.0f};
    s.parts = {
        {Instrument::Pad, 1,
         "C4+E4+G4+B4 - - - A3+C4+E4+G4 - - - F3+A3+C4+E4 - - - G3+B3+D4+E4 - - -", 0.3f, 0.0f,
         1000.0f, 0.8f},
        {Instrument::Pluck, 2,
         "C5 E5 G5 B5 C6 B5 G5 E5  A4 C5 E5 G5 A5 G5 E5 C5 "
         "F4 A4 C5 E5 F5 E5 C5 A4  G4 B4 D5 E5 G5 E5 D5 B4",
         0.22f, 0.35f},
        {Instrument::Bell, 2,
         "G5 - - - E5 - - -  C6 - - - . . B5 -  A5 - - - . . G5 -  D5 - - - . . . .", 0.3f, 0.3f},
        {Instrument::SubBass, 1, "C3 - - - A2 - - - F2 - - - G2 - - -", 0.45f, 0.0f},
        {Instrument::Shaker, 2, ". o . o . o . o", 0.12f, 0.0f},
    };
    return s;
}

// D minor, Dm9 | Bbmaj7 | F | C: broken chords under a bell tune.
Song Meadow() {
    Song s{.name = "Meadow",
           .bpm = 90,
           .bars = 4,
           .echoBeats = 1.5f,
           .echoFeedback = 0.35f,
           .drive = 0.0f};
    s.parts = {
        {Instrument::Pad, 1, "D4+F4+A4+C5 - - - Bb3+D4+F4+A4 - - - A3+C4+F4 - - - G3+C4+E4 - - -",
         0.28f, 0.0f, 1000.0f, 0.8f},
        {Instrument::Bell, 2,
         "D5 - F5 - A5 - - G5  F5 - D5 - - - C5 D5  C5 - A4 - C5 - F5 -  E5 - - - G5 - - -", 0.32f,
         0.3f},
        {Instrument::Pluck, 2,
         "D4 A4 F4 A4 C5 A4 F4 A4  Bb3 F4 D4 F4 A4 F4 D4 F4 "
         "F3 C4 A3 C4 F4 C4 A3 C4  C4 G4 E4 G4 C5 G4 E4 G4",
         0.18f, 0.25f},
        {Instrument::SubBass, 1, "D3 - - - Bb2 - - - F2 - - - C3 - - -", 0.45f, 0.0f},
        {Instrument::Shaker, 1, ". o . o", 0.1f, 0.0f},
    };
    return s;
}

// C major, C | G | Am | F at 120 bpm: bouncy bass, off-beat chords, a pulse lead.
Song Bounce() {
    Song s{.name = "Bounce", .bpm = 120, .bars = 8, .echoBeats = 0.75f, .echoFeedback = 0.3f};
    s.parts = {
        {Instrument::Kick, 4, "x . . . . . . . x . x . . . . .", 0.9f, 0.0f},
        {Instrument::Snare, 4, ". . . . x . . . . . . . x . . .", 0.45f, 0.0f},
        {Instrument::Hat, 4, "x . o . x . o . x . o . x . o o", 0.2f, 0.0f},
        {Instrument::Bass, 2,
         "C2 . C3 . C2 C2 C3 G2  G2 . G3 . G2 G2 G3 D3 "
         "A2 . A3 . A2 A2 A3 E3  F2 . F3 . F2 F2 F3 G2",
         0.55f, 0.0f},
        {Instrument::Pluck, 2,
         ". C4+E4+G4 . C4+E4+G4 . C4+E4+G4 . C4+E4+G4 "
         ". B3+D4+G4 . B3+D4+G4 . B3+D4+G4 . B3+D4+G4 "
         ". A3+C4+E4 . A3+C4+E4 . A3+C4+E4 . A3+C4+E4 "
         ". A3+C4+F4 . A3+C4+F4 . A3+C4+F4 . A3+C4+F4",
         0.12f, 0.0f},
        {Instrument::Lead, 2,
         "G5 - E5 - G5 - C6 -  B5 - G5 - D5 - G5 -  A5 - - C6 B5 - A5 -  F5 - A5 - G5 - - - "
         "E5 G5 C6 G5 E5 - D5 -  D5 G5 B5 G5 D5 - C5 -  C5 E5 A5 E5 C6 - B5 -  A5 - G5 - F5 - D5 -",
         0.26f, 0.3f},
    };
    return s;
}

// A minor, Am | F | C | G at 126 bpm: four on the floor, octave bass, a sixteenth arpeggio.
Song Sprint() {
    Song s{.name = "Sprint", .bpm = 126, .bars = 8, .echoBeats = 0.75f, .echoFeedback = 0.3f};
    s.parts = {
        {Instrument::Kick, 4, "x . . . x . . . x . . . x . . .", 0.85f, 0.0f},
        {Instrument::Snare, 4, ". . . . x . . . . . . . x . . o", 0.42f, 0.0f},
        {Instrument::Hat, 4, "o o x o o o x o o o x o o o x o", 0.16f, 0.0f},
        {Instrument::Bass, 2,
         "A2 A3 A2 A3 A2 A3 A2 A3  F2 F3 F2 F3 F2 F3 F2 F3 "
         "C2 C3 C2 C3 C2 C3 C2 C3  G2 G3 G2 G3 G2 G3 G2 G3",
         0.5f, 0.0f},
        {Instrument::Pluck, 4,
         "A4 C5 E5 C5 A4 C5 E5 C5 A4 C5 E5 C5 A4 C5 E5 C5 "
         "A4 C5 F5 C5 A4 C5 F5 C5 A4 C5 F5 C5 A4 C5 F5 C5 "
         "G4 C5 E5 C5 G4 C5 E5 C5 G4 C5 E5 C5 G4 C5 E5 C5 "
         "G4 B4 D5 B4 G4 B4 D5 B4 G4 B4 D5 B4 G4 B4 D5 B4",
         0.1f, 0.2f},
        {Instrument::Lead, 2,
         "A5 - C6 A5 E6 - D6 C6  C6 - A5 - F5 - A5 -  G5 - C6 G5 E6 - D6 C6  B5 - D6 - G5 - - - "
         "E5 A5 C6 E6 D6 C6 B5 A5  A5 - F5 - C6 - A5 -  G5 E5 G5 C6 E6 - D6 -  B5 - G5 - D6 - B5 -",
         0.24f, 0.3f},
    };
    return s;
}

} // namespace

std::vector<Song> MusicBank::MapSongs() {
    return {Dawn(), Meadow()};
}

std::vector<Song> MusicBank::Match3Songs() {
    return {Bounce(), Sprint()};
}

MusicBank MusicBank::Build(std::stop_token stop) {
    MusicBank bank;
    Sequencer sequencer;
    for (const Song& song : MapSongs())
        if (!stop.stop_requested()) bank.MusicMap.push_back(sequencer.Render(song, kMapPeakDb));
    for (const Song& song : Match3Songs())
        if (!stop.stop_requested())
            bank.MusicMatch3.push_back(sequencer.Render(song, kMatch3PeakDb));
    return bank;
}

} // namespace sound

#pragma once
// The game's music, composed as fixed patterns and rendered at start-up: calm loops for the
// menus and livelier ones with drums for level play, ready for the music player's two lists.
#include "game/sound/Sequencer.h"

#include <stop_token>
#include <vector>

namespace sound {

struct MusicBank {
    static constexpr float kMapPeakDb = -6.0f; // loudest sample of a track, dBFS
    static constexpr float kMatch3PeakDb = -5.0f;

    std::vector<Track> MusicMap;    // menus and level pages: slow pads and arpeggios
    std::vector<Track> MusicMatch3; // level play: drums, bass, lead

    /// The songs as written, before rendering.
    static std::vector<Song> MapSongs();
    static std::vector<Song> Match3Songs();
    /// Renders every song (deterministic: the same samples every run). Once `stop` is requested
    /// no further song is begun (a bank to throw away).
    static MusicBank Build(std::stop_token stop = {});
};

} // namespace sound

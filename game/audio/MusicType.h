#pragma once
// The two music lists of the music player.

enum class MusicType : int {
    Map = 0,    // menus and level pages
    Match3 = 1, // level play
};

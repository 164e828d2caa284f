#pragma once
// Every picture of the game, drawn at start-up. Names:
//
//   board   "item_0" .. "item_7"          item picture of colour id 1..8 (128 x 128)
//           "ice", "bomb", "stripe_h", "stripe_v", "cross"
//                                         decorations, laid over an item at its size
//           "line"                        connector bar, white for tinting (128 x 32)
//           "score_-5", "score_10", "score_20", "score_100", "score_200", "score_300"
//                                         score pop-ups, in the order of the pop-up list
//           "gratz_0" .. "gratz_2"        banners "GOOD!", "GREAT!", "EXCELLENT!"
//           "background_0" .. "background_4"
//                                         play backgrounds by level (270 x 480, to be scaled)
//           "menu_background", "board_panel" (behind the 7 x 7 grid)
//   ui      "button" (white, tintable), "window" (480 x 640), "star", "star_empty",
//           "level_locked", "level_open", "level_won", "timebar_bg", "timebar_fill", "hand",
//           "title"
//   icons   "icon_pause", "icon_play", "icon_prev", "icon_next", "icon_music_on",
//           "icon_music_off", "icon_sound_on", "icon_sound_off", "icon_settings",
//           "icon_share", "icon_rate", "icon_privacy", "icon_more_games", "icon_restart",
//           "icon_home", "icon_close" (white on transparent, 128 x 128)
//   flags   "flag_en", "flag_ru", "flag_fr", "flag_de", "flag_es", "flag_zh" (128 x 88)
#include "engine/render/Image.h"
#include "game/art/Geometry.h"
#include "game/art/Palette.h"

#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace art {

struct SpriteSheet {
    std::map<std::string, engine::Image, std::less<>> images;

    /// The picture called `name`; an empty image (and an error line) when there is none.
    const engine::Image& Get(std::string_view name) const;
    bool Has(std::string_view name) const { return images.find(name) != images.end(); }
};

/// Draws every picture listed above, spread over `threads` threads (0: one per core, at most 8;
/// 1: all on the calling thread). Each picture is a pure function of nothing: the same pixels on
/// every run, whatever the thread count.
SpriteSheet BuildAllArt(int threads = 0);
/// The size of every picture listed above, by name, without drawing any: all that a run that
/// never shows or captures a picture needs of them.
std::map<std::string, PixelSize, std::less<>> ArtSizes();
/// Draws only the pictures whose names `wanted` accepts, as BuildAllArt would. Once `stop` is
/// requested no further picture is begun: the sheet then lacks some (a build to throw away).
SpriteSheet BuildArt(const std::function<bool(std::string_view)>& wanted, int threads = 0,
                     std::stop_token stop = {});

/// The names of the score pop-ups, index as in the board's pop-up list (-5, 10, 20, 100, 200,
/// 300).
const std::vector<std::string>& ScorePopupNames();
/// Number of play backgrounds ("background_0" ...).
inline constexpr int kBackgroundCount = 5;

} // namespace art

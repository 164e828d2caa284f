#pragma once
// White icons on transparent (128 x 128), with a soft shadow so they read on any button tint.
#include "engine/render/Image.h"

#include <string_view>

namespace art {

enum class Icon {
    Pause,
    Play,
    Prev,
    Next,
    MusicOn,
    MusicOff,
    SoundOn,
    SoundOff,
    Settings,
    Share,
    Rate,
    Privacy,
    MoreGames,
    Restart,
    Home,
    Close,
};
inline constexpr int kIconCount = 16;

engine::Image DrawIcon(Icon icon);
/// The sprite name of an icon: "icon_pause", "icon_music_on", ...
std::string_view IconName(Icon icon);

} // namespace art

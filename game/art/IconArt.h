#pragma once
// White icons on transparent (kIconSize), with a soft shadow so they read on any button tint.
#include "engine/render/Image.h"
#include "game/art/Geometry.h"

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
inline constexpr PixelSize kIconSize{128, 128};

engine::Image DrawIcon(Icon icon);
/// The sprite name of an icon: "icon_pause", "icon_music_on", ...
std::string_view IconName(Icon icon);

} // namespace art

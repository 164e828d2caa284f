#include "game/art/SpriteSheet.h"

#include "engine/core/Log.h"
#include "game/art/BackgroundArt.h"
#include "game/art/EffectArt.h"
#include "game/art/FlagArt.h"
#include "game/art/IconArt.h"
#include "game/art/ItemArt.h"
#include "game/art/UiArt.h"

namespace art {

const engine::Image& SpriteSheet::Get(std::string_view name) const {
    static const engine::Image kNone;
    const auto it = images.find(name);
    if (it != images.end()) return it->second;
    engine::Log::Error("SpriteSheet: no picture named \"" + std::string(name) + "\"");
    return kNone;
}

const std::vector<std::string>& ScorePopupNames() {
    static const std::vector<std::string> kNames = {"score_-5",  "score_10",  "score_20",
                                                    "score_100", "score_200", "score_300"};
    return kNames;
}

SpriteSheet BuildAllArt() {
    SpriteSheet sheet;
    auto& im = sheet.images;
    for (int i = 0; i < kItemCount; ++i)
        im["item_" + std::to_string(i)] = DrawItem(i);
    im["ice"] = DrawIce();
    im["bomb"] = DrawBomb();
    im["stripe_h"] = DrawStripe(false);
    im["stripe_v"] = DrawStripe(true);
    im["cross"] = DrawCross();
    im["line"] = DrawConnectorLine();
    const int points[] = {-5, 10, 20, 100, 200, 300};
    for (int i = 0; i < 6; ++i)
        im[ScorePopupNames()[std::size_t(i)]] = DrawScorePopup(points[i]);
    auto banners = DrawBanners();
    for (int i = 0; i < 3; ++i)
        im["gratz_" + std::to_string(i)] = std::move(banners[std::size_t(i)]);
    for (int i = 0; i < kBackgroundCount; ++i)
        im["background_" + std::to_string(i)] = DrawBackground(i);
    im["menu_background"] = DrawMenuBackground();
    im["board_panel"] = DrawBoardPanel();
    im["button"] = DrawButton();
    im["window"] = DrawWindowPanel();
    im["star"] = DrawStar();
    im["star_empty"] = DrawStarSlot();
    im["level_locked"] = DrawLevelButton(LevelLook::Locked);
    im["level_open"] = DrawLevelButton(LevelLook::Open);
    im["level_won"] = DrawLevelButton(LevelLook::Won);
    im["timebar_bg"] = DrawTimeBarBack();
    im["timebar_fill"] = DrawTimeBarFill();
    im["hand"] = DrawHand();
    im["title"] = DrawTitle();
    for (int i = 0; i < kIconCount; ++i) {
        const auto icon = static_cast<Icon>(i);
        im[std::string(IconName(icon))] = DrawIcon(icon);
    }
    for (const char* code : {"en", "ru", "fr", "de", "es", "zh"})
        im[std::string("flag_") + code] = DrawFlag(code);
    return sheet;
}

} // namespace art

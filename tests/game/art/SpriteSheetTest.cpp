/*
 * Checks the drawn art sheet against a hand-kept list of names, a size table that needs no
 * drawing, and rules about how the pictures look. The tests share one sheet that Sheet() draws on
 * first use and hands out as const, so they can run in any order. Looks are judged straight from
 * unpacked pixels: alpha gives shape and coverage, and the mean of nearly opaque pixels gives
 * colour. The last test draws a second sheet on one thread and compares it pixel for pixel with
 * the shared one.
 */
#include "game/art/SpriteSheet.h"

#include "engine/core/Log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Image;

// Built once: drawing everything takes a moment and the tests only read it.
const art::SpriteSheet& Sheet() {
    static const art::SpriteSheet sheet = art::BuildAllArt(4);
    return sheet;
}

// The list is written out by hand, apart from the counted families, so that adding or dropping a
// picture in the sheet fails the size check until this list follows.
std::vector<std::string> DocumentedNames() {
    std::vector<std::string> names;
    for (int i = 0; i < art::kItemCount; ++i)
        names.push_back("item_" + std::to_string(i));
    for (const char* n : {"ice", "bomb", "stripe_h", "stripe_v", "cross", "line"})
        names.push_back(n);
    for (const auto& n : art::ScorePopupNames())
        names.push_back(n);
    for (int i = 0; i < 3; ++i)
        names.push_back("gratz_" + std::to_string(i));
    for (int i = 0; i < art::kBackgroundCount; ++i)
        names.push_back("background_" + std::to_string(i));
    for (const char* n :
         {"menu_background", "board_panel",   "button",        "window",         "star",
          "star_empty",      "level_locked",  "level_open",    "level_won",      "timebar_bg",
          "timebar_fill",    "hand",          "title",         "icon_pause",     "icon_play",
          "icon_prev",       "icon_next",     "icon_music_on", "icon_music_off", "icon_sound_on",
          "icon_sound_off",  "icon_settings", "icon_share",    "icon_rate",      "icon_privacy",
          "icon_more_games", "icon_restart",  "icon_home",     "icon_close",     "flag_en",
          "flag_ru",         "flag_fr",       "flag_de",       "flag_es",        "flag_zh"})
        names.push_back(n);
    return names;
}

// One flag per pixel, in pixel order. Two silhouettes can only be compared index by index when
// their images have the same size, which the item test asserts before it collects them.
std::vector<bool> Silhouette(const Image& im) {
    std::vector<bool> on(im.pixels.size());
    for (std::size_t i = 0; i < on.size(); ++i)
        on[i] = engine::UnpackRgba(im.pixels[i]).a > 160;
    return on;
}

struct Mean {
    double r = 0, g = 0, b = 0;
};

// Mean colour of the nearly opaque pixels.
Mean MeanColour(const Image& im) {
    Mean m;
    int n = 0;
    for (std::uint32_t p : im.pixels) {
        const engine::Rgba8 c = engine::UnpackRgba(p);
        // Soft edges and translucent parts would pull the mean away from the fill colour, so only
        // alpha 250 and above counts.
        if (c.a < 250) continue;
        m.r += c.r;
        m.g += c.g;
        m.b += c.b;
        ++n;
    }
    // Channels end up in 0..1, the scale Distance() needs to compare with art::Color: red values
    // 255 and 0 give 255 / 2 / 255 = 0.5. With no opaque pixel the division is skipped and the
    // mean stays black.
    if (n > 0) m = {m.r / n / 255, m.g / n / 255, m.b / n / 255};
    return m;
}

double Distance(const Mean& a, const art::Color& c) {
    return std::sqrt((a.r - c.r) * (a.r - c.r) + (a.g - c.g) * (a.g - c.g) +
                     (a.b - c.b) * (a.b - c.b));
}

TEST(SpriteSheetTest, EveryDocumentedPictureExistsWithTransparentCornersWhereItFloats) {
    const auto names = DocumentedNames();
    // The names in the list are distinct, so an equal count together with Has() for each of them
    // means the sheet holds exactly these pictures and no extra one.
    EXPECT_EQ(Sheet().images.size(), names.size())
        << "a picture is missing from the list or the header";
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Sheet().Has(name));
        const Image& im = Sheet().Get(name);
        ASSERT_FALSE(im.Empty());
        ASSERT_TRUE(im.Valid());
        // rfind with position 0 is a prefix test. "menu_background" does not start with
        // "background", so it needs its own comparison. These pictures must cover the screen to
        // the corners; the others must leave their corners clear.
        const bool fullScreen = name.rfind("background", 0) == 0 || name == "menu_background";
        const engine::Rgba8 corners[] = {im.At(0, 0), im.At(im.width - 1, 0),
                                         im.At(0, im.height - 1),
                                         im.At(im.width - 1, im.height - 1)};
        for (const auto& c : corners) {
            if (fullScreen)
                EXPECT_EQ(c.a, 255);
            else
                EXPECT_EQ(c.a, 0);
        }
        int opaque = 0;
        for (std::uint32_t p : im.pixels)
            opaque += engine::UnpackRgba(p).a > 200;
        // At least a fiftieth of the picture must be solid: a 128 by 128 image has 16384 pixels,
        // so more than 327 of them.
        EXPECT_GT(opaque, int(im.pixels.size() / 50)) << "nearly nothing drawn";
    }
}

// A run that shows nothing takes the sizes instead of drawing: they must be the drawn ones.
TEST(SpriteSheetTest, SizesKnownWithoutDrawingAreTheDrawnSizes) {
    const auto sizes = art::ArtSizes();
    // With equal counts, finding each drawn name in the table also rules out table entries that no
    // picture backs.
    ASSERT_EQ(sizes.size(), Sheet().images.size());
    for (const auto& [name, image] : Sheet().images) {
        SCOPED_TRACE(name);
        const auto found = sizes.find(name);
        ASSERT_NE(found, sizes.end());
        EXPECT_EQ(found->second.width, image.width);
        EXPECT_EQ(found->second.height, image.height);
    }
}

TEST(SpriteSheetTest, ItemsDifferPairwiseInSilhouetteAndColour) {
    std::vector<std::vector<bool>> shapes;
    std::vector<Mean> colours;
    for (int i = 0; i < art::kItemCount; ++i) {
        const Image& im = Sheet().Get("item_" + std::to_string(i));
        // The pairwise loop below indexes all silhouettes up to the length of the first, so a
        // different size has to stop the test here.
        ASSERT_EQ(im.width, 128);
        ASSERT_EQ(im.height, 128);
        shapes.push_back(Silhouette(im));
        colours.push_back(MeanColour(im));
        // The picture is drawn in its own table colour, not a neighbour's.
        for (int j = 0; j < art::kItemCount; ++j) {
            if (j == i) continue;
            EXPECT_LT(Distance(colours[std::size_t(i)], art::kItemColors[std::size_t(i)]),
                      Distance(colours[std::size_t(i)], art::kItemColors[std::size_t(j)]))
                << "item " << i << " looks like colour " << j;
        }
    }
    for (int i = 0; i < art::kItemCount; ++i)
        for (int j = i + 1; j < art::kItemCount; ++j) {
            // The area is that of item i alone. If it covers 8000 pixels, more than 800 must be
            // set in one silhouette and clear in the other.
            int differ = 0, area = 0;
            for (std::size_t k = 0; k < shapes[0].size(); ++k) {
                differ += shapes[std::size_t(i)][k] != shapes[std::size_t(j)][k];
                area += shapes[std::size_t(i)][k];
            }
            // At least a tenth of the item's area differs: telling them apart needs no colour.
            EXPECT_GT(differ, area / 10) << "items " << i << " and " << j;
            const art::Color& a = art::kItemColors[std::size_t(i)];
            const art::Color& b = art::kItemColors[std::size_t(j)];
            // The three channel differences are added, so a small shift in each is not enough: 0.1
            // + 0.1 + 0.05 = 0.25 fails.
            EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.3f)
                << "colours " << i << " and " << j;
        }
}

TEST(SpriteSheetTest, OverlaysLeaveTheItemReadableAndTintablesAreWhite) {
    // Ice is see-through in its middle; stripes and the cross leave the item's corners bare.
    EXPECT_LT(Sheet().Get("ice").At(64, 70).a, 110);
    for (const char* name : {"stripe_h", "stripe_v", "cross"}) {
        const Image& im = Sheet().Get(name);
        EXPECT_EQ(im.At(30, 30).a, 0) << name;
        EXPECT_GT(im.At(64, 63).a, 200) << name;
    }
    EXPECT_LT(Sheet().Get("bomb").At(64, 63).a, 40);
    // What the game tints (the line, the button, the icons) is white or light grey where opaque
    // (the button keeps a darker lip).
    for (const char* name : {"line", "button", "icon_pause", "icon_settings", "icon_music_off"}) {
        const Image& im = Sheet().Get(name);
        int opaque = 0, light = 0;
        for (std::uint32_t p : im.pixels) {
            const engine::Rgba8 c = engine::UnpackRgba(p);
            if (c.a < 255) continue;
            ++opaque;
            // The darkest channel decides, so a saturated colour does not pass as light: 255, 255,
            // 0 has a minimum of 0.
            light += std::min({c.r, c.g, c.b}) > 200;
        }
        EXPECT_GT(opaque, 100) << name;
        EXPECT_GT(light, opaque * 4 / 5) << name;
    }
}

TEST(SpriteSheetTest, DrawingIsDeterministicOnAnyThreadCountAndUnknownNamesAreLogged) {
    // The shared sheet was drawn on several threads; this one on the calling thread alone.
    const art::SpriteSheet again = art::BuildAllArt(1);
    ASSERT_EQ(again.images.size(), Sheet().images.size());
    for (const auto& [name, image] : again.images)
        EXPECT_EQ(image.pixels, Sheet().Get(name).pixels) << name;

    // The capture has to exist before the lookup, or the message about the unknown name would be
    // missed. The lookup itself must return an empty image, not fail.
    engine::LogCapture log;
    EXPECT_TRUE(Sheet().Get("item_8").Empty());
    EXPECT_TRUE(log.Contains("item_8"));
}

} // namespace

// Writes every picture and a contact sheet as PNG files into the folder named by
// GLIMMET_DUMP_ART, to look at the art; skipped when the variable is not set.
#include "engine/render/Png.h"
#include "game/art/Canvas.h"
#include "game/art/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Pictures side by side on a checkerboard, so that translucency shows.
engine::Image ContactSheet(const std::vector<const engine::Image*>& images, int columns, int cell) {
    // Rounds up so that a partly filled last row gets its space: 9 pictures in 6 columns give (9 +
    // 5) / 6 = 2 rows.
    const int rows = (int(images.size()) + columns - 1) / columns;
    art::Canvas c(columns * cell, rows * cell);
    for (int y = 0; y < c.Height(); y += 16)
        for (int x = 0; x < c.Width(); x += 16)
            c.Fill(art::Box(art::Rect::Sized(float(x), float(y), 16, 16)),
                   ((x + y) / 16) % 2 ? art::Color::Hex(0x5a6470) : art::Color::Hex(0x444c56));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const engine::Image& im = *images[i];
        // Centres the picture in its cell: one 128 pixels wide in a 136 pixel cell starts 4 pixels
        // in.
        const int x = int(i) % columns * cell + (cell - im.width) / 2;
        const int y = int(i) / columns * cell + (cell - im.height) / 2;
        c.Blit(im, x, y);
    }
    return c.ToImage();
}

// Bilinear resize, good enough for a preview.
engine::Image Resized(const engine::Image& src, int w, int h) {
    engine::Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Maps pixel centres, not corners, so the picture does not shift. At half size, output
            // pixel 0 lands on 0.5 * 2 - 0.5 = 0.5, midway between source pixels 0 and 1.
            const float fx = (float(x) + 0.5f) * float(src.width) / float(w) - 0.5f;
            const float fy = (float(y) + 0.5f) * float(src.height) / float(h) - 0.5f;
            // Samples past the border fall back on the edge pixel. At double size, output pixel 0
            // maps to -0.25: x0 becomes 0 and tx is clamped to 0. The source must not be empty, or
            // the clamp has no valid range.
            const int x0 = std::clamp(int(std::floor(fx)), 0, src.width - 1);
            const int y0 = std::clamp(int(std::floor(fy)), 0, src.height - 1);
            const int x1 = std::min(x0 + 1, src.width - 1), y1 = std::min(y0 + 1, src.height - 1);
            const float tx = std::clamp(fx - float(x0), 0.0f, 1.0f);
            const float ty = std::clamp(fy - float(y0), 0.0f, 1.0f);
            float acc[4] = {};
            const struct {
                int x, y;
                float w;
            } taps[] = {{x0, y0, (1 - tx) * (1 - ty)},
                        {x1, y0, tx * (1 - ty)},
                        {x0, y1, (1 - tx) * ty},
                        {x1, y1, tx * ty}};
            for (const auto& t : taps) {
                const engine::Rgba8 p = src.At(t.x, t.y);
                // Colours are weighted by alpha so that invisible pixels do not tint the edges.
                // Half opaque red and half transparent black gives an alpha sum of 127.5 and,
                // after the division below, still a red of 255.
                const float a = float(p.a) * t.w;
                acc[0] += float(p.r) * a;
                acc[1] += float(p.g) * a;
                acc[2] += float(p.b) * a;
                acc[3] += a;
            }
            // With no alpha at all the division would be by zero, so the pixel stays as the new
            // image has it.
            if (acc[3] <= 0) continue;
            out.Set(x, y,
                    {std::uint8_t(acc[0] / acc[3]), std::uint8_t(acc[1] / acc[3]),
                     std::uint8_t(acc[2] / acc[3]), std::uint8_t(std::min(acc[3], 255.0f))});
        }
    return out;
}

// Every backdrop side by side, and one play screen at a third of the design size.
void WritePreviews(const art::SpriteSheet& sheet, const std::filesystem::path& out) {
    // Holds pointers to the sheet's own images, so the sheet must outlive the list.
    std::vector<const engine::Image*> backs;
    for (int i = 0; i < art::kBackgroundCount; ++i)
        backs.push_back(&sheet.Get("background_" + std::to_string(i)));
    backs.push_back(&sheet.Get("menu_background"));
    EXPECT_TRUE(engine::WritePng(ContactSheet(backs, 6, 640), out / "contact_backgrounds.png"));

    // Later pictures cover earlier ones, so the order runs from backdrop and panel to items, their
    // decorations and the controls on top.
    art::Canvas play(360, 640);
    play.Blit(Resized(sheet.Get("background_2"), 360, 640), 0, 0);
    play.Blit(Resized(sheet.Get("board_panel"), 340, 340), 10, 180);
    const int items[7][7] = {{0, 1, 2, 3, 4, 5, 6}, {7, 0, 0, 1, 2, 2, 3}, {4, 4, 5, 6, 7, 7, 0},
                             {1, 2, 3, 3, 4, 5, 6}, {6, 7, 0, 1, 1, 2, 3}, {3, 4, 5, 6, 7, 0, 2},
                             {5, 5, 6, 7, 0, 1, 4}};
    const engine::Image ice = Resized(sheet.Get("ice"), 45, 45);
    const engine::Image bomb = Resized(sheet.Get("bomb"), 45, 45);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            // Items of 45 pixels stand 46 apart, 8 inside the panel. The last column starts at 18
            // + 6 * 46 = 294 and ends at 339, within the panel's right edge at 350.
            const int px = 10 + 8 + x * 46, py = 180 + 8 + y * 46;
            play.Blit(Resized(sheet.Get("item_" + std::to_string(items[y][x])), 45, 45), px, py);
            // Scatters the decorations in the same way on each run. Of the cell numbers 0 to 48,
            // ice takes 3, 14, 25, 36 and 47 and bombs take 5, 22 and 39, so no cell gets both.
            if ((x * 7 + y) % 11 == 3) play.Blit(ice, px, py);
            if ((x * 7 + y) % 17 == 5) play.Blit(bomb, px, py);
        }
    play.Blit(Resized(sheet.Get("timebar_bg"), 300, 28), 30, 560);
    play.Blit(Resized(sheet.Get("timebar_fill"), 300, 28), 30, 560);
    play.Blit(Resized(sheet.Get("gratz_1"), 320, 130), 20, 40);
    play.Blit(Resized(sheet.Get("icon_pause"), 44, 44), 306, 126);
    EXPECT_TRUE(engine::WritePng(play.ToImage(), out / "preview_play.png"));
}

TEST(DumpArt, WritesPicturesWhenAsked) {
    const char* dir = std::getenv("GLIMMET_DUMP_ART");
    // An empty value counts as unset, since it names no folder.
    if (!dir || !*dir) GTEST_SKIP() << "set GLIMMET_DUMP_ART to a folder to dump the art";
    const std::filesystem::path out(dir);
    std::filesystem::create_directories(out);
    const art::SpriteSheet sheet = art::BuildAllArt();
    // A failed write is reported with its error and the loop goes on, so one bad picture does not
    // hide the others.
    for (const auto& [name, image] : sheet.images) {
        std::string error;
        EXPECT_TRUE(engine::WritePng(image, out / (name + ".png"), &error)) << name << error;
    }

    std::vector<const engine::Image*> board;
    for (int i = 0; i < art::kItemCount; ++i)
        board.push_back(&sheet.Get("item_" + std::to_string(i)));
    // Each decoration over a few items, as the board shows them.
    std::vector<engine::Image> combined;
    for (const char* deco : {"ice", "bomb", "stripe_h", "stripe_v", "cross"})
        for (int i = 0; i < art::kItemCount; i += 3) {
            art::Canvas c(128, 128);
            c.Blit(sheet.Get("item_" + std::to_string(i)), 0, 0);
            c.Blit(sheet.Get(deco), 0, 0);
            combined.push_back(c.ToImage());
        }
    for (const char* deco : {"ice", "bomb", "stripe_h", "stripe_v", "cross"})
        board.push_back(&sheet.Get(deco));
    // Pointers into combined are taken only once it is complete; a later push_back could move its
    // images and leave them dangling.
    for (const auto& im : combined)
        board.push_back(&im);
    EXPECT_TRUE(engine::WritePng(ContactSheet(board, 8, 136), out / "contact_board.png"));

    std::vector<const engine::Image*> rest;
    // Leaves out pictures too large for this sheet and the items already on the board sheet.
    // Searching at position 0 only makes rfind a prefix test.
    for (const auto& [name, image] : sheet.images)
        if (image.width <= 300 && image.height <= 300 && name.rfind("item_", 0) != 0)
            rest.push_back(&image);
    EXPECT_TRUE(engine::WritePng(ContactSheet(rest, 8, 280), out / "contact_ui.png"));
    WritePreviews(sheet, out);
}

} // namespace

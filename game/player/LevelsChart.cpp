/*
 * Turns one player's rows into a chart image and writes it as a PNG. The rows are first gathered
 * by level into score ratios and a win count; the span of levels and the highest ratio then set
 * the scale that two mapping lambdas share for grid, marks and labels. Later painting covers
 * earlier painting, so the grid goes down first, the threshold lines next, then the level marks,
 * and the axes after them. Coordinates outside the image are skipped.
 */
#include "game/player/LevelsChart.h"

#include "engine/render/Png.h"
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

using engine::Image;
using engine::Rgba8;

constexpr int kLeft = 70, kRight = 20, kTop = 50, kBottom = 60;
constexpr int kPlotHeight = 420;
constexpr Rgba8 kBackground{255, 255, 255, 255};
constexpr Rgba8 kAxis{60, 60, 60, 255};
constexpr Rgba8 kGrid{225, 225, 225, 255};
constexpr Rgba8 kRange{150, 170, 200, 255};
constexpr Rgba8 kWon{30, 150, 60, 255};
constexpr Rgba8 kLost{210, 40, 40, 255};
constexpr Rgba8 kMixed{230, 140, 0, 255};
constexpr Rgba8 kNone{160, 160, 160, 255};
// The star thresholds, as score / target: 1 at the target, 2 at 1.35, 3 at 1.75.
struct Threshold {
    double ratio;
    Rgba8 colour;
};
constexpr Threshold kStars[] = {
    {1.0, {120, 80, 40, 255}}, {1.35, {120, 120, 140, 255}}, {1.75, {200, 160, 0, 255}}};

void Put(Image& img, int x, int y, Rgba8 c) {
    if (x >= 0 && y >= 0 && x < img.width && y < img.height) img.Set(x, y, c);
}

// Both corners are included and may come in either order, so equal coordinates give a line one
// pixel thick; the grid, ticks and axes are drawn that way.
void Fill(Image& img, int x0, int y0, int x1, int y1, Rgba8 c) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            Put(img, x, y, c);
}

// White text with coverage in alpha, blended in `c`.
void Text(Image& img, engine::TextRenderer& fonts, const std::string& text, int x, int y, int size,
          Rgba8 c, bool rightAligned = false) {
    const Image line = fonts.RenderImage(text, size, false);
    if (line.Empty()) return;
    if (rightAligned) x -= line.width;
    for (int j = 0; j < line.height; ++j)
        for (int i = 0; i < line.width; ++i) {
            const int px = x + i, py = y + j;
            if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
            const int a = line.At(i, j).a;
            if (!a) continue;
            const Rgba8 b = img.At(px, py);
            // Coverage weighs the new colour against the pixel below: with a = 51, 60 over 255
            // gives (60 * 51 + 255 * 204) / 255 = 216.
            auto mix = [a](int under, int over) {
                return static_cast<std::uint8_t>((over * a + under * (255 - a)) / 255);
            };
            img.Set(px, py, {mix(b.r, c.r), mix(b.g, c.g), mix(b.b, c.b), 255});
        }
}

struct LevelStats {
    std::vector<double> ratio;
    int won = 0;
};

std::string Number(double v, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

} // namespace

Image LevelsChart(const std::vector<LevelRow>& rows, PlayerStyle player) {
    std::map<int, LevelStats> levels;
    int first = 0, last = 0;
    for (const LevelRow& r : rows) {
        if (r.player != player) continue;
        // 0 means no level has been seen yet, so level numbers must start at 1.
        first = first ? std::min(first, r.level) : r.level;
        last = std::max(last, r.level);
        // The entry is made before the error test, so a level whose runs all failed still gets its
        // column and grey mark.
        LevelStats& s = levels[r.level];
        if (!r.error.empty()) continue;
        s.ratio.push_back(r.target > 0 ? static_cast<double>(r.result.score) / r.target : 0);
        s.won += r.result.won;
    }
    const int count = levels.empty() ? 1 : last - first + 1;
    // 10 levels would get 100 pixels each and are held at 24; 100 levels get 10; 600 would get 1
    // and are raised to 2, so the image grows wider instead.
    const int step = std::clamp(1000 / count, 2, 24); // pixels per level
    const int plotWidth = count * step;
    Image img(std::max(kLeft + plotWidth + kRight, 800), kTop + kPlotHeight + kBottom,
              engine::PackRgba(kBackground));

    // Starting at 2.0 keeps the 1.75 line inside the plot when every score is low.
    double top = 2.0;
    for (const auto& [level, s] : levels)
        for (double v : s.ratio)
            top = std::max(top, v);
    // Rounded up to the next quarter: a best ratio of 2.1 gives 8.4, then 9, then 2.25.
    top = std::ceil(top * 4.0) / 4.0;
    const int y0 = kTop + kPlotHeight; // the ratio 0
    // Image rows count downwards, hence the subtraction: with top = 2, a ratio of 1 lies 210
    // pixels above y0.
    auto yOf = [&](double v) { return y0 - static_cast<int>(std::lround(v / top * kPlotHeight)); };
    auto xOf = [&](int level) { return kLeft + (level - first) * step + step / 2; };

    engine::TextRenderer fonts;
    const double tick = top > 4 ? 1.0 : 0.5;
    for (double v = 0; v <= top + 1e-9; v += tick) {
        Fill(img, kLeft, yOf(v), kLeft + plotWidth, yOf(v), kGrid);
        Text(img, fonts, Number(v, 1), kLeft - 6, yOf(v) - 8, 14, kAxis, true);
    }
    for (const Threshold& t : kStars)
        Fill(img, kLeft, yOf(t.ratio), kLeft + plotWidth, yOf(t.ratio), t.colour);
    const int labelEvery = count <= 20 ? 1 : count <= 100 ? 10 : 50;
    // Without levels first and last are both 0 and the loop would still run once, hence the extra
    // test.
    for (int level = first; level <= last && !levels.empty(); ++level) {
        if (level % labelEvery != 0 && level != first) continue;
        Fill(img, xOf(level), y0, xOf(level), y0 + 4, kAxis);
        Text(img, fonts, std::to_string(level), xOf(level) - 8, y0 + 8, 14, kAxis);
    }
    for (const auto& [level, s] : levels) {
        const int x = xOf(level);
        // At 24 pixels a level half is 11, so a mark is 23 wide and one pixel parts it from the
        // next.
        const int half = std::max(0, step / 2 - 1);
        if (s.ratio.empty()) {
            Fill(img, x - half, y0 - 3, x + half, y0, kNone);
            continue;
        }
        std::vector<double> v = s.ratio;
        std::sort(v.begin(), v.end());
        const double median =
            v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        // Runs with errors are in neither count, so a level with two wins and one error is marked
        // as won.
        const Rgba8 mark = s.won == static_cast<int>(v.size()) ? kWon : s.won == 0 ? kLost : kMixed;
        if (v.size() > 1) Fill(img, x, yOf(v.back()), x, yOf(v.front()), kRange);
        const int dot = std::max(1, half);
        Fill(img, x - dot, yOf(median) - 1, x + dot, yOf(median) + 1, mark);
        // Won or lost along the bottom, readable even where the marks crowd.
        Fill(img, x - half, y0 + 2, x + half, y0 + 4, mark);
    }
    Fill(img, kLeft, kTop, kLeft, y0, kAxis);
    Fill(img, kLeft, y0, kLeft + plotWidth, y0, kAxis);

    Text(img, fonts,
         std::string(StyleName(player)) +
             " player: score / target by level (median; range over runs)",
         kLeft, 10, 18, kAxis);
    int x = kLeft;
    const int legendY = y0 + 32;
    auto legend = [&](Rgba8 c, const std::string& text) {
        Fill(img, x, legendY + 6, x + 14, legendY + 10, c);
        Text(img, fonts, text, x + 18, legendY, 14, kAxis);
        // 18 pixels to the text plus a gap of 12 after it.
        x += 30 + static_cast<int>(fonts.Measure(text, 14, false).x);
    };
    legend(kWon, "won");
    legend(kMixed, "won in some runs");
    legend(kLost, "lost");
    legend(kStars[0].colour, "1 star");
    legend(kStars[1].colour, "2 stars");
    legend(kStars[2].colour, "3 stars");
    Text(img, fonts, "level", img.width - kRight, legendY, 14, kAxis, true);
    return img;
}

bool WriteLevelsChart(const std::vector<LevelRow>& rows, PlayerStyle player,
                      const std::filesystem::path& path, std::string* error) {
    return engine::WritePng(LevelsChart(rows, player), path, error);
}

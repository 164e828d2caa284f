/*
 * Checks text drawing at two levels: the text renderer alone, which splits strings into runs by
 * font, measures them and makes images, and labels drawn through a whole renderer and read back as
 * pixels. The first group needs no engine; the second puts Label components into the fixture's
 * engine, renders a frame and counts pixels in parts of the picture. Expected places leave wide
 * margins, since exact glyph shapes depend on the fonts. Missing fonts are covered at both levels:
 * text is skipped, the rest goes on, and the log gets one line instead of one per call.
 */
#include "engine/render/TextRenderer.h"

#include "engine/core/Log.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;
using engine::test::RenderFixture;

namespace {

// Counts the pixels with alpha above 128 in columns x0 to x1 and rows y0 to y1, ends excluded. A
// negative x1 or y1 stands for the image's own edge, so the defaults cover the whole image.
int CoveredPixels(const Image& img, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = img.width;
    if (y1 < 0) y1 = img.height;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += img.At(x, y).a > 128 ? 1 : 0;
    return n;
}

TEST(TextRendererTest, LatinCyrillicAndChineseRenderWithTheRightFont) {
    TextRenderer text;
    ASSERT_TRUE(text.Available());
    struct Case {
        const char* utf8;
        int font;
    };
    const Case cases[] = {{"Glimmet", 0}, {"Привет", 0}, {"Très bien", 0}, {"你好世界", 1}};
    for (const Case& c : cases) {
        const auto runs = text.SplitRuns(c.utf8, false);
        // An assertion that ends the test, since the next line reads runs[0].
        ASSERT_EQ(runs.size(), 1u) << c.utf8;
        EXPECT_EQ(runs[0].font, c.font) << c.utf8;
        for (bool bold : {false, true}) {
            const Image img = text.RenderImage(c.utf8, 32, bold);
            ASSERT_FALSE(img.Empty()) << c.utf8;
            EXPECT_GT(CoveredPixels(img), 40) << c.utf8 << " bold " << bold;
            EXPECT_EQ(img.At(0, 0).r, 255); // white, coverage in alpha
        }
    }
}

TEST(TextRendererTest, MixedScriptsSplitIntoRunsAndSpacesStayWithTheRun) {
    TextRenderer text;
    // The space after "你好" belongs to the Chinese run although the Latin font could draw it too,
    // and the three pieces joined give the input back unchanged.
    const std::vector<TextRun> expected = {{"Score ", 0}, {"你好 ", 1}, {"Привет", 0}};
    EXPECT_EQ(text.SplitRuns("Score 你好 Привет", false), expected);
    // Side by side: wider than each part alone, as tall as the taller font.
    const Vec2 all = text.Measure("Score 你好 Привет", 32, false);
    const Vec2 latin = text.Measure("Score ", 32, false);
    const Vec2 chinese = text.Measure("你好 ", 32, false);
    // Strictly greater, because the Cyrillic word, left out of the sum, adds its own width.
    EXPECT_GT(all.x, latin.x + chinese.x);
    EXPECT_EQ(all.y, std::max(latin.y, text.Measure("你好", 32, false).y));
    // Broken UTF-8 becomes replacement characters, never a crash.
    EXPECT_FALSE(text.RenderImage("ok \xff\xfe\xc3", 24, false).Empty());
}

TEST(TextRendererTest, OutlineImageIsLargerByItsWidthOnEverySide) {
    TextRenderer text;
    const Image fill = text.RenderImage("Win", 40, true);
    const Image outline = text.RenderImage("Win", 40, true, 3);
    ASSERT_FALSE(fill.Empty());
    // An outline of 3 adds 3 pixels on the left and 3 on the right, so 6 in all; the same holds
    // for the height.
    EXPECT_EQ(outline.width, fill.width + 6);
    EXPECT_EQ(outline.height, fill.height + 6);
    EXPECT_GT(CoveredPixels(outline), CoveredPixels(fill));
}

TEST(TextRendererTest, MissingFontsAreLoggedOnceAndTextIsSkipped) {
    LogCapture log;
    // The capture above must exist first, or lines logged while the fonts are opened would be
    // lost. The same path stands in both font lists, yet it is expected in the log once.
    TextRenderer text(FontSet{{"/nonexistent/a.ttf"}, {"/nonexistent/a.ttf"}});
    EXPECT_FALSE(text.Available());
    EXPECT_TRUE(text.RenderImage("Hello", 32, false).Empty());
    EXPECT_TRUE(text.RenderImage("Hello", 32, true).Empty());
    EXPECT_EQ(text.Measure("Hello", 32, false).x, 0);
    EXPECT_TRUE(text.SplitRuns("Hello", false).empty());
    EXPECT_EQ(log.Count("/nonexistent/a.ttf"), 1);
    // Several calls above found no font to use, and all of them together leave one line.
    EXPECT_EQ(log.Count("no font"), 1);
}

TEST(TextRendererTest, RenderSizeIsQuantisedAboveSmallSizesAndClamped) {
    EXPECT_EQ(TextRenderer::RenderSize(20.4f), 20);
    EXPECT_EQ(TextRenderer::RenderSize(48), 48);
    // 61 goes down to 60 and 63 up to 64, the nearest multiples of four, while 20.4 only loses its
    // fraction. Zero and negative sizes end at 1, huge ones at 512.
    EXPECT_EQ(TextRenderer::RenderSize(61), 60);
    EXPECT_EQ(TextRenderer::RenderSize(63), 64);
    EXPECT_EQ(TextRenderer::RenderSize(0), 1);
    EXPECT_EQ(TextRenderer::RenderSize(-5), 1);
    EXPECT_EQ(TextRenderer::RenderSize(1e9f), 512);
}

// Hands its public fields to the draw list on every Submit, so a test can change text, style or
// space between frames and see the change in the next one.
class Label : public Drawable {
public:
    std::string text;
    TextStyle style;
    DrawSpace space = DrawSpace::Screen;
    RectF box;
    void Submit(DrawList& list) override { list.TextInBox({space}, text, box, style); }
};

class TextDrawTest : public RenderFixture {
protected:
    // The style comes by value, so a caller can alter one TextStyle after each call and reuse it
    // without touching the labels already made.
    Label* AddLabel(std::string text, RectF box, TextStyle style) {
        auto* l = engine.CreateObject("label")->AddComponent<Label>();
        l->text = std::move(text);
        l->box = box;
        l->style = style;
        return l;
    }
    // Compares exactly with the background, so even a faint edge pixel counts and a result of 0
    // means that nothing was drawn in the area.
    static int Differs(const Image& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += img.At(x, y) == kBackground ? 0 : 1;
        return n;
    }
};

TEST_F(TextDrawTest, LabelsOfEachScriptDrawInsideTheirBoxAlignedAsAsked) {
    TextStyle style;
    style.size = 20;
    style.color = Color::FromRgba8(255, 255, 0);
    style.align = HorizontalAlign::Right;
    AddLabel("Hi", {0, 0, 200, 30}, style);
    style.align = HorizontalAlign::Left;
    AddLabel("Привет", {0, 35, 200, 30}, style);
    style.align = HorizontalAlign::Center;
    AddLabel("你好", {0, 70, 200, 30}, style);
    const Image img = Frame();
    EXPECT_GT(Differs(img, 150, 0, 200, 30), 20); // right aligned
    // Paired with the line before: pixels must appear near the asked side and none far from it, so
    // text drawn at the wrong side or spread over the box fails.
    EXPECT_EQ(Differs(img, 0, 0, 140, 30), 0);
    EXPECT_GT(Differs(img, 0, 35, 60, 65), 20); // left aligned
    EXPECT_EQ(Differs(img, 100, 35, 200, 65), 0);
    EXPECT_GT(Differs(img, 80, 70, 120, 100), 20); // centred
    EXPECT_EQ(Differs(img, 0, 70, 60, 100), 0);
    EXPECT_EQ(Differs(img, 140, 70, 200, 100), 0);
    bool yellow = false; // the tint reaches the pixels
    // Edge pixels blend with the background, so one fully covered pixel of the exact colour is
    // enough, and the search stops there.
    for (int x = 150; x < 200 && !yellow; ++x)
        for (int y = 0; y < 30 && !yellow; ++y)
            yellow = img.At(x, y) == Rgba8{255, 255, 0, 255};
    EXPECT_TRUE(yellow);
    EXPECT_EQ(renderer->Stats().texts, 3u);
}

TEST_F(TextDrawTest, WorldTextFollowsTheCameraAndOutlinesDrawUnderTheFill) {
    TextStyle style;
    style.size = 2; // world units: 20 px
    style.color = Color::FromRgba8(255, 255, 255);
    style.outline = 0.3f;
    style.outlineColor = Color::FromRgba8(255, 0, 0);
    // The box centre is 4 + 4/2 = 6 and 1 + 2/2 = 2. At ten pixels a unit from a middle of (100,
    // 50), with world y going up, that is 100 + 60 and 50 - 20.
    Label* l = AddLabel("Go", {4, 1, 4, 2}, style); // centre (6, 2): pixel (160, 30)
    l->space = DrawSpace::World;
    Image img = Frame();
    EXPECT_GT(Differs(img, 140, 15, 180, 45), 30);
    EXPECT_EQ(Differs(img, 0, 0, 120, 100), 0);
    int red = 0;
    for (int y = 15; y < 45; ++y)
        for (int x = 140; x < 180; ++x)
            red += img.At(x, y) == Rgba8{255, 0, 0, 255} ? 1 : 0;
    EXPECT_GT(red, 10);
}

TEST_F(TextDrawTest, CacheIsBoundedAndColourChangesReuseTheTexture) {
    Label* l = AddLabel("a", {0, 0, 200, 100}, {});
    // Each pass draws a new string in its own frame: 300 different texts against the 256 entries
    // expected below.
    for (int i = 0; i < 300; ++i) {
        l->text = "line " + std::to_string(i);
        Frame();
    }
    EXPECT_EQ(renderer->Text().CachedCount(), 256u);
    const std::size_t before = renderer->Text().CachedCount();
    // The loop left this very text on the label, so from here on only the colour changes, its red
    // going from 0 to 0.9.
    l->text = "line 299";
    for (int i = 0; i < 10; ++i) {
        l->style.color = Color{i / 10.0f, 1, 1, 1};
        Frame();
    }
    EXPECT_EQ(renderer->Text().CachedCount(), before);
}

TEST_F(TextDrawTest, RendererWithoutFontsDrawsTheRestAndLogsOnce) {
    LogCapture log;
    // A second engine with its own renderer, because the fixture's renderer has its fonts already.
    // It needs a camera and a label of its own.
    Engine other(MakeConfig());
    auto r = Renderer::CreateOffscreen(other, FontSet{{"/nonexistent/x.ttf"}, {}});
    ASSERT_TRUE(r);
    other.CreateObject("cam")->AddComponent<Camera>();
    auto* l = other.CreateObject("label")->AddComponent<Label>();
    l->text = "Hello";
    l->box = {0, 0, 200, 100};
    for (int i = 0; i < 3; ++i)
        r->RenderFrame();
    EXPECT_EQ(r->Stats().texts, 0u);
    // The frames still count as drawn although their only label was skipped.
    EXPECT_EQ(r->Stats().framesDrawn, 3u);
    EXPECT_EQ(log.Count("no font"), 1);
}

} // namespace

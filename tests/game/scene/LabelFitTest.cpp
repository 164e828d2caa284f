// Every label of the start scene, laid out in every language with the game's fonts at its own
// size: the text must fit its box, without breaking a word.
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/core/Engine.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "game/ads/MyAds.h"
#include "game/board/TimeLeftLabel.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"
#include "platform/localization/LocalizationManager.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace engine;

namespace {

/// The start of the UTF-8 character that ends at `end`.
std::size_t LastCharStart(std::string_view s, std::size_t end) {
    // A continuation byte has 10 as its top two bits, so the loop steps back over those to the
    // lead byte. For a two-byte letter D1 8F with `end` 2, i goes from 1 to 0. `end` must be at
    // least 1, or the subtraction wraps around.
    std::size_t i = end - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        --i;
    return i;
}
/// A letter or digit of an alphabet: a line break between two of them cuts a word.
bool IsWordChar(char32_t c) {
    // The c < 0x80 test comes first because isalnum accepts only values in the unsigned char
    // range. Chinese characters lie outside all three ranges, so a break between two of them never
    // counts as a broken word.
    return (c < 0x80 && std::isalnum(static_cast<int>(c))) || (c >= 0xC0 && c <= 0x24F) ||
           (c >= 0x400 && c <= 0x4FF);
}
/// Chinese punctuation that may not start a line, and that may not end one.
bool NoLineStart(char32_t c) {
    return std::u32string_view(U"，。！？、；：」』）").find(c) != std::u32string_view::npos;
}
bool NoLineEnd(char32_t c) {
    return std::u32string_view(U"「『（").find(c) != std::u32string_view::npos;
}
/// The line ends with a Russian word of one letter.
bool EndsWithOneLetterWord(std::string_view line) {
    // LastCharStart needs at least one byte to step back from.
    if (line.empty()) return false;
    const std::size_t last = LastCharStart(line, line.size());
    const char32_t c = CodePointAt(line, last);
    // The letter must stand alone: either it is the whole line or a plain space comes before it. A
    // line ending in " и" matches, one ending in "ли" does not.
    return c >= 0x400 && c <= 0x4FF && (last == 0 || line[last - 1] == ' ');
}

/// Why `text` does not fit the label's box, or "" when it does.
std::string Misfit(TextRenderer& fonts, const Text& label, std::string_view text) {
    // Glyphs are measured at a whole pixel size, and `toCanvas` scales the result back to the
    // label's own units, so it can be compared with the box.
    const int px = TextRenderer::RenderSize(label.fontSize);
    const float toCanvas = label.fontSize / static_cast<float>(px);
    auto width = [&](std::string_view line) {
        return fonts.Measure(line, px, label.bold).x * toCanvas;
    };
    // The outline adds its thickness on both sides: an outline of 3 takes 6 units from the width
    // and from the height.
    const float outline = 2 * label.outline;
    std::ostringstream why;
    int lineCount = 0;
    float glyphHeight = 0;
    std::size_t start = 0;
    // The bound is inclusive so that an empty text, or the empty paragraph after a final newline,
    // still passes through the loop once.
    while (start <= text.size()) {
        const std::size_t lf = text.find('\n', start);
        const std::string_view para =
            text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        // Wrapping gets the width left inside the outline and the same measuring function as the
        // checks below, so both judge a line alike.
        const std::vector<std::string> lines = WrapText(para, label.size.x - outline, width);
        std::size_t at = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::string& line = lines[k];
            ++lineCount;
            glyphHeight = std::max(glyphHeight, fonts.Measure(line, px, label.bold).y * toCanvas);
            if (width(line) + outline > label.size.x + 0.5f)
                why << "\"" << line << "\" is " << width(line) + outline << " wide; ";
            // `at` is the offset in the paragraph just past this line. For "ab cd" split into "ab"
            // and "cd" it becomes 2, moves over the space to 3, and then reaches 5. This relies on
            // each line being a verbatim piece of the paragraph.
            at = para.find(line, at) + line.size();
            if (k > 0 && !line.empty() && NoLineStart(CodePointAt(line, 0)))
                why << "\"" << line << "\" starts with closing punctuation; ";
            // The paragraph's last line ends where the text does, not at a wrap, so the rules
            // about line ends do not apply to it.
            if (k + 1 == lines.size()) break;
            if (!line.empty() && NoLineEnd(CodePointAt(line, LastCharStart(line, line.size()))))
                why << "\"" << line << "\" ends with opening punctuation; ";
            if (EndsWithOneLetterWord(line))
                why << "\"" << line << "\" ends with a one-letter word; ";
            // A wrap at a space is a clean one, and skipping the spaces puts `at` on the next
            // line's first character. Without a space, the characters on both sides of the break
            // decide: two letters or digits mean a cut word, while a break after a hyphen passes.
            if (at < para.size() && para[at] == ' ') {
                while (at < para.size() && para[at] == ' ')
                    ++at;
            } else if (at > 0 && at < para.size() &&
                       IsWordChar(CodePointAt(para, LastCharStart(para, at))) &&
                       IsWordChar(CodePointAt(para, at))) {
                why << "a word breaks after \"" << line << "\"; ";
            }
        }
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    // All lines but the last add one line step, and the last adds the tallest measured line. Three
    // lines at size 54 with a spacing of 1 take 108 plus that height plus the outline.
    const float height = static_cast<float>(lineCount - 1) * label.fontSize * label.lineSpacing +
                         glyphHeight + outline;
    if (height > label.size.y + 0.5f)
        why << lineCount << " line(s) " << height << " high in a box " << label.size.y << " high";
    return why.str();
}

TEST(LabelFit, EveryTermFitsItsLabelInEveryLanguage) {
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("glimmet-labels-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    {
        // The block destroys the runner, and with it the services using the directory, before the
        // directory is removed.
        HeadlessConfig config;
        config.withRenderer = false;
        config.installers = {InstallPhysics(), InstallSilentAudio(), InstallGameServices(dataDir)};
        HeadlessRunner runner(config);
        BuildStartScene(runner.GetEngine(), nullptr);
        runner.Run(2);

        TextRenderer fonts;
        ASSERT_TRUE(fonts.Available());
        const platform::Localization* terms = platform::LocalizationManager::Current();
        ASSERT_NE(terms, nullptr);
        // A language missing from the table would otherwise just be skipped by the loop, and the
        // test would still pass.
        ASSERT_EQ(terms->Languages().size(), 6u);
        std::set<std::string> seen;
        for (const Text* label : runner.GetEngine().FindAll<Text>(true)) {
            const auto* bound = label->GetComponent<LocalizedText>();
            // Labels without a term have no translation to look up; the next test covers some
            // whose text is made in code.
            if (!bound || bound->Term().empty()) continue;
            seen.insert(bound->Term());
            for (const std::string& language : terms->Languages()) {
                // The text is looked up by language directly, so the current language of the scene
                // stays as it is.
                const std::string text =
                    FillPattern(terms->Text(bound->Term(), language), bound->Arguments());
                EXPECT_EQ(Misfit(fonts, *label, text), "")
                    << bound->Term() << " in " << language << ": \"" << text << "\" in "
                    << label->size.x << " x " << label->size.y << " at " << label->fontSize;
            }
        }
        // The scene has labels of every kind: single words, buttons, paragraphs.
        for (const char* term : {"Settings/Music", "Privacy/Policy", "Privacy/Text",
                                 "Language/Auto", "Tutorial/Link", "Tutorial/Goal", "Common/Close",
                                 "Gratz/Good", "Gratz/Great", "Gratz/Excellent", "Menu/Privacy"})
            EXPECT_TRUE(seen.count(term)) << term;
    }
    std::filesystem::remove_all(dataDir);
}

// The labels whose text the game makes: the longest values each can show, in every language.
TEST(LabelFit, EveryTextMadeInCodeFitsItsLabelInEveryLanguage) {
    const auto dataDir = std::filesystem::temp_directory_path() /
                         ("glimmet-labels-code-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    {
        HeadlessConfig config;
        config.withRenderer = false;
        config.installers = {InstallPhysics(), InstallSilentAudio(), InstallGameServices(dataDir)};
        HeadlessRunner runner(config);
        BuildStartScene(runner.GetEngine(), nullptr);
        runner.Run(2);
        Engine& e = runner.GetEngine();
        auto label = [&](std::initializer_list<const char*> path) -> const Text* {
            Object* o = nullptr;
            for (const char* part : path)
                o = o ? o->FindChild(part) : e.FindObject(part);
            return o ? o->GetComponent<Text>() : nullptr;
        };
        using Status = Torvane::Main::App::MyAds::trackingStatuses;
        // The texts are a function, not a list, because they have to be made anew after each
        // change of language.
        struct Made {
            const Text* label;
            std::function<std::vector<std::string>()> texts; // in the current language
        };
        const std::vector<Made> made = {
            {label({"UI", "PanelTop", "SecondsLeft"}),
             [] {
                 return std::vector<std::string>{TimeLeftLabel::Clock(1059),
                                                 TimeLeftLabel::Clock(600)};
             }},
            {label({"UI", "MenuSelectLevel", "PageNumber"}),
             [] {
                 return std::vector<std::string>{FillPattern(
                     platform::LocalizationManager::Translate("Levels/Page"), {"25", "25"})};
             }},
            {label({"UI", "MenuPrivacyADs", "Notice"}),
             [] {
                 std::vector<std::string> out;
                 for (Status s :
                      {Status::Fetching, Status::Enabled, Status::Disabled, Status::EnabledSystem,
                       Status::DisabledSystem, Status::EnabledRestart, Status::DisabledRestart,
                       Status::FetchingUI})
                     out.push_back(Torvane::Main::App::MyAds::NoticeText(s));
                 return out;
             }},
        };
        TextRenderer fonts;
        ASSERT_TRUE(fonts.Available());
        const platform::Localization* terms = platform::LocalizationManager::Current();
        ASSERT_NE(terms, nullptr);
        for (const std::string& language : terms->Languages()) {
            // This must come before `texts()` is called, since the makers translate into whatever
            // language is current.
            platform::LocalizationManager::SetCurrentLanguage(language);
            for (const Made& m : made) {
                ASSERT_NE(m.label, nullptr);
                for (const std::string& text : m.texts())
                    EXPECT_EQ(Misfit(fonts, *m.label, text), "")
                        << m.label->Owner().Name() << " in " << language << ": \"" << text
                        << "\" in " << m.label->size.x << " x " << m.label->size.y << " at "
                        << m.label->fontSize;
            }
        }
    }
    std::filesystem::remove_all(dataDir);
}

// Runs Misfit on texts with a known outcome, so that an empty answer in the tests above means a
// real fit and not a blind check.
TEST(LabelFit, TheCheckSeesOverflowAndBrokenWords) {
    TextRenderer fonts;
    ASSERT_TRUE(fonts.Available());
    Engine e;
    Text* label = e.CreateObject("label")->AddComponent<Text>();
    label->fontSize = 54;
    label->bold = true;
    label->outline = 3;
    label->size = {600, 130};
    EXPECT_EQ(Misfit(fonts, *label, "Privacy policy"), "");
    EXPECT_EQ(Misfit(fonts, *label, "隐私政策"), "");
    // Two lines of a button's label run out of the button.
    EXPECT_NE(Misfit(fonts, *label, "Read the privacy policy of the game"), "");
    // Narrow but tall: the long German word has to be split to fit the 194 units inside the
    // outline, and the search looks for that very complaint, not just any misfit.
    label->size = {200, 400};
    EXPECT_NE(Misfit(fonts, *label, "Datenschutzerklärung").find("a word breaks"),
              std::string::npos);
    EXPECT_EQ(Misfit(fonts, *label, "关于游戏隐私的说明"), ""); // Chinese breaks anywhere
}

} // namespace

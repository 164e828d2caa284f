#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// Every character (code point) is 10 wide.
float Width(std::string_view s) {
    float w = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) w += 10;
    return w;
}

struct WrapCase {
    const char* text;
    float width;
    std::vector<std::string> lines;
};

class WrapTextTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTextTest, BreaksAtSpacesElseBetweenCharacters) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(WrapText(c.text, c.width, Width), c.lines) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTextTest,
    ::testing::Values(
        WrapCase{"fits", 100, {"fits"}}, WrapCase{"", 100, {""}},
        WrapCase{"one two three", 80, {"one two", "three"}},
        WrapCase{"one two three", 30, {"one", "two", "thr", "ee"}},
        WrapCase{"a\nb\r\n\nc", 100, {"a", "b", "", "c"}},
        WrapCase{"abcdef", 0, {"abcdef"}},                  // no box width: line feeds only
        WrapCase{"abc", 5, {"a", "b", "c"}},                // a character wider than the box
        WrapCase{"ab  cd", 30, {"ab", "cd"}},               // spaces at a break are dropped
        WrapCase{"开始游戏吧", 20, {"开始", "游戏", "吧"}}, // no spaces: between characters
        WrapCase{"Играть сейчас", 60, {"Играть", "сейчас"}},
        // No closing punctuation at a line's start, no opening one at a line's end.
        WrapCase{"个性化广告已开启，您可以更改", 80, {"个性化广告已开", "启，您可以更改"}},
        WrapCase{"点击「开始」", 30, {"点击", "「开", "始」"}},
        // A Russian one-letter word goes down with the word after it.
        WrapCase{"Игра в меню", 60, {"Игра", "в меню"}},
        // A hyphen is a place to break; a no-break space is not.
        WrapCase{"IP-адрес", 50, {"IP-", "адрес"}},
        WrapCase{"ab\u00a0cd ef", 50, {"ab\u00a0cd", "ef"}}));

// Wrapped lines are shared out evenly: no word left alone on the last line when the same
// number of lines can hold it better, in any script; never more lines than the greedy fill.
class BalancedWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(BalancedWrapTest, LinesComeOutEven) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(WrapText(c.text, c.width, Width), c.lines) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BalancedWrapTest,
    ::testing::Values(
        // Greedy would leave "release" alone: "Slide over items, then" / "release".
        WrapCase{"Slide over items, then release", 220, {"Slide over items,", "then release"}},
        WrapCase{"aaa bbb ccc ddd", 110, {"aaa bbb", "ccc ddd"}},
        WrapCase{"Проведите по фишкам и отпустите", 300, {"Проведите по", "фишкам и отпустите"}},
        WrapCase{"开始游戏吧吧", 50, {"开始游", "戏吧吧"}},
        WrapCase{"a bb ccc dddd", 130, {"a bb ccc dddd"}}, // one line stays one line
        WrapCase{"aa bb cc dd ee ff gg", 60, {"aa bb", "cc dd", "ee ff", "gg"}},
        // Balancing never goes below the widest word: it used to give "Персонализированна" /
        // "я реклама включена".
        WrapCase{"Персонализированная реклама включена",
                 200,
                 {"Персонализированная", "реклама включена"}}));

TEST(WidestUnbreakable, IsTheWidestWordWithWhatClingsToIt) {
    EXPECT_EQ(WidestUnbreakable("Datenschutzeinstellungen werden", Width), 240);
    EXPECT_EQ(WidestUnbreakable("Copié\u202f! ok\nabc", Width), 70);
    EXPECT_EQ(WidestUnbreakable("开始，游戏", Width), 20); // "始，"
}

} // namespace

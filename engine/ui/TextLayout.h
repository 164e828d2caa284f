#pragma once
// Line breaking for labels: at line feeds, and where a line would be wider than its box.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Splits UTF-8 text into lines no wider than `maxWidth`. Lines break only where the Unicode
/// line-breaking rules allow (libunibreak): after spaces and hyphens, between Chinese
/// characters but never before closing punctuation such as "，。！？、；：」』）" nor after opening
/// punctuation such as "「『（", and never at a no-break space. A Russian one-letter word stays
/// with the word after it. The spaces at a break are dropped. A line feed always breaks; "\r\n"
/// counts as one. Only a piece wider than the line by itself is cut between two characters
/// (Text shrinks its font first, so that a label never needs this). maxWidth <= 0 breaks only
/// at line feeds. A paragraph of several lines is balanced: as few lines as the greedy fill,
/// made as even as they can be without cutting a word. `measure` gives the width of a line.
std::vector<std::string> WrapText(std::string_view text, float maxWidth,
                                  const std::function<float(std::string_view)>& measure);

/// The width of the widest piece of the text that no line break may fall inside (a word with
/// the punctuation that clings to it).
float WidestUnbreakable(std::string_view text,
                        const std::function<float(std::string_view)>& measure);

/// The code point of the UTF-8 character that starts at byte `i` (0 at or past the end).
char32_t CodePointAt(std::string_view s, std::size_t i);

} // namespace engine

#pragma once
// Line breaking for labels: at line feeds, and where a line would be wider than its box.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Splits UTF-8 text into lines no wider than `maxWidth` where it can: a line that is too wide
/// breaks at its last space that fits (the space is dropped), else between two characters (a
/// word, or a run of Chinese, wider than the box). A line feed always breaks; "\r\n" counts as
/// one. A single character wider than the box still gets a line of its own. maxWidth <= 0 breaks
/// only at line feeds. A paragraph of several lines is balanced: as few lines as the greedy
/// fill, made as even as they can be. `measure` gives the width of a line.
std::vector<std::string> WrapText(std::string_view text, float maxWidth,
                                  const std::function<float(std::string_view)>& measure);

} // namespace engine

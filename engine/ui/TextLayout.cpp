#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t NextCharEnd(std::string_view s, std::size_t i) {
    ++i;
    while (i < s.size() && IsContinuation(s[i]))
        ++i;
    return i;
}

/// Breaks one paragraph (no line feeds) into lines, each as full as it can be.
void WrapGreedy(std::string_view p, float maxWidth,
                const std::function<float(std::string_view)>& measure,
                std::vector<std::string>& out) {
    while (!p.empty()) {
        if (maxWidth <= 0 || measure(p) <= maxWidth) {
            out.emplace_back(p);
            return;
        }
        // The longest prefix ending at a character boundary that fits, at least one character:
        // a binary search, as widths grow with the prefix.
        std::vector<std::size_t> ends;
        for (std::size_t i = 0; i < p.size();)
            ends.push_back(i = NextCharEnd(p, i));
        std::size_t lo = 0, hi = ends.size() - 1; // the whole paragraph does not fit
        while (hi - lo > 1) {
            const std::size_t mid = (lo + hi) / 2;
            (measure(p.substr(0, ends[mid])) <= maxWidth ? lo : hi) = mid;
        }
        const std::size_t fit = ends[lo];
        std::size_t cut = fit, resume = fit;
        if (fit < p.size()) {
            if (p[fit] == ' ') {
                resume = fit + 1; // the break falls on a space
            } else if (const std::size_t space = p.substr(0, fit).rfind(' ');
                       space != std::string_view::npos && space > 0) {
                cut = space;
                resume = space + 1;
            }
        }
        std::string_view line = p.substr(0, cut);
        while (line.size() > 1 && line.back() == ' ')
            line.remove_suffix(1);
        out.emplace_back(line);
        p.remove_prefix(resume);
        while (!p.empty() && p.front() == ' ')
            p.remove_prefix(1);
    }
}

/// Breaks one paragraph into as few lines as the greedy way, but as even as they can be: the
/// narrowest width that needs no more lines is found by bisection, so the last line never ends
/// up with one word when the words could be shared out better.
void WrapParagraph(std::string_view p, float maxWidth,
                   const std::function<float(std::string_view)>& measure,
                   std::vector<std::string>& out) {
    std::vector<std::string> greedy;
    WrapGreedy(p, maxWidth, measure, greedy);
    if (greedy.size() < 2) {
        out.insert(out.end(), greedy.begin(), greedy.end());
        return;
    }
    float widest = 0;
    for (const auto& line : greedy)
        widest = std::max(widest, measure(line));
    float lo = widest / static_cast<float>(greedy.size()), hi = std::min(widest, maxWidth);
    std::vector<std::string> best = greedy, trial;
    for (int i = 0; i < 14 && hi - lo > 0.5f; ++i) {
        const float mid = 0.5f * (lo + hi);
        trial.clear();
        WrapGreedy(p, mid, measure, trial);
        bool fits = trial.size() <= greedy.size();
        for (const auto& line : trial)
            fits = fits && measure(line) <= mid;
        if (fits) {
            best = trial;
            hi = mid;
        } else {
            lo = mid;
        }
    }
    out.insert(out.end(), best.begin(), best.end());
}

} // namespace

std::vector<std::string> WrapText(std::string_view text, float maxWidth,
                                  const std::function<float(std::string_view)>& measure) {
    std::vector<std::string> lines;
    while (true) {
        const std::size_t lf = text.find('\n');
        std::string_view para = text.substr(0, lf);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (para.empty())
            lines.emplace_back();
        else
            WrapParagraph(para, maxWidth, measure, lines);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

} // namespace engine

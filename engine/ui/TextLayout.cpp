#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <linebreak.h>
#include <mutex>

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

bool IsCyrillicLetter(char32_t c) {
    return c >= 0x0400 && c <= 0x04FF;
}

bool IsIdeograph(char32_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

/// Where a line may begin inside the paragraph, in order, ending with its size: the Unicode
/// line-breaking rules (which keep Chinese closing punctuation off a line's start and opening
/// punctuation off its end, and no-break spaces whole), and in Russian a one-letter word kept
/// with the word after it.
std::vector<std::size_t> BreakPoints(std::string_view p) {
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
    bool chinese = false;
    for (std::size_t i = 0; i < p.size() && !chinese; i = NextCharEnd(p, i))
        chinese = IsIdeograph(CodePointAt(p, i));
    std::vector<char> brks(p.size());
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(p.data()), p.size(),
                        chinese ? "zh" : nullptr, brks.data());
    std::vector<std::size_t> points;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        if (brks[i] != LINEBREAK_ALLOWBREAK && brks[i] != LINEBREAK_MUSTBREAK) continue;
        // The break would fall after "<letter><spaces>": is that letter a word on its own?
        std::size_t end = i + 1;
        while (end > 0 && p[end - 1] == ' ')
            --end;
        if (end < i + 1 && end > 0) {
            std::size_t start = end - 1;
            while (start > 0 && IsContinuation(p[start]))
                --start;
            const bool alone = start == 0 || p[start - 1] == ' ';
            if (alone && IsCyrillicLetter(CodePointAt(p, start))) continue;
        }
        points.push_back(i + 1);
    }
    points.push_back(p.size());
    return points;
}

/// Fills lines greedily from piece to piece. A piece wider than the line is cut between two
/// characters when `cutWords`, else the fill fails (false).
bool WrapGreedy(std::string_view p, const std::vector<std::size_t>& points, float maxWidth,
                const std::function<float(std::string_view)>& measure, bool cutWords,
                std::vector<std::string>& out) {
    std::size_t start = 0, next = 0; // next: the first point past start
    while (start < p.size()) {
        while (next < points.size() && points[next] <= start)
            ++next;
        std::size_t best = 0;
        for (std::size_t k = next; k < points.size(); ++k) {
            if (maxWidth > 0 && measure(TrimEnd(p.substr(start, points[k] - start))) > maxWidth)
                break;
            best = points[k];
        }
        if (best == 0) {
            // The piece alone is wider than the line.
            if (!cutWords) return false;
            const std::size_t pieceEnd = points[next];
            std::size_t cut = NextCharEnd(p, start); // at least one character
            for (std::size_t c = cut; c <= pieceEnd; c = NextCharEnd(p, c)) {
                if (measure(p.substr(start, c - start)) > maxWidth) break;
                cut = c;
            }
            best = cut;
        }
        out.emplace_back(TrimEnd(p.substr(start, best - start)));
        start = best;
    }
    return true;
}

float Widest(std::string_view p, const std::vector<std::size_t>& points,
             const std::function<float(std::string_view)>& measure) {
    float widest = 0;
    std::size_t start = 0;
    for (std::size_t point : points) {
        widest = std::max(widest, measure(TrimEnd(p.substr(start, point - start))));
        start = point;
    }
    return widest;
}

/// Breaks one paragraph into as few lines as the greedy fill, but as even as they can be: the
/// narrowest width that needs no more lines is found by bisection. That width is never less
/// than the widest piece, so balancing never cuts a word that fits a line by itself.
void WrapParagraph(std::string_view p, float maxWidth,
                   const std::function<float(std::string_view)>& measure,
                   std::vector<std::string>& out) {
    const std::vector<std::size_t> points = BreakPoints(p);
    std::vector<std::string> greedy;
    WrapGreedy(p, points, maxWidth, measure, true, greedy);
    if (greedy.size() < 2 || maxWidth <= 0) {
        out.insert(out.end(), greedy.begin(), greedy.end());
        return;
    }
    const float piece = Widest(p, points, measure);
    if (piece > maxWidth) { // a word is cut anyway: no balancing around it
        out.insert(out.end(), greedy.begin(), greedy.end());
        return;
    }
    float widest = 0;
    for (const auto& line : greedy)
        widest = std::max(widest, measure(line));
    float lo = std::max(piece, widest / static_cast<float>(greedy.size()));
    float hi = std::min(widest, maxWidth);
    std::vector<std::string> best = greedy, trial;
    for (int i = 0; i < 14 && hi - lo > 0.5f; ++i) {
        const float mid = 0.5f * (lo + hi);
        trial.clear();
        if (WrapGreedy(p, points, mid, measure, false, trial) && trial.size() <= greedy.size()) {
            best = trial;
            hi = mid;
        } else {
            lo = mid;
        }
    }
    out.insert(out.end(), best.begin(), best.end());
}

template <class F> void ForEachParagraph(std::string_view text, F&& f) {
    while (true) {
        const std::size_t lf = text.find('\n');
        std::string_view para = text.substr(0, lf);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        f(para);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
}

} // namespace

std::vector<std::string> WrapText(std::string_view text, float maxWidth,
                                  const std::function<float(std::string_view)>& measure) {
    std::vector<std::string> lines;
    ForEachParagraph(text, [&](std::string_view para) {
        if (para.empty())
            lines.emplace_back();
        else
            WrapParagraph(para, maxWidth, measure, lines);
    });
    return lines;
}

float WidestUnbreakable(std::string_view text,
                        const std::function<float(std::string_view)>& measure) {
    float widest = 0;
    ForEachParagraph(text, [&](std::string_view para) {
        if (!para.empty()) widest = std::max(widest, Widest(para, BreakPoints(para), measure));
    });
    return widest;
}

char32_t CodePointAt(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
    for (std::size_t k = i + 1; extra > 0 && k < s.size(); --extra, ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
    return c;
}

} // namespace engine

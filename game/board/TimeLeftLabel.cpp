/*
 * Writes the board's countdown as a clock, setting the text only when the rounded-up second
 * changes.
 */
#include "game/board/TimeLeftLabel.h"

#include "engine/ui/Text.h"
#include "game/board/GlimmetScript.h"

#include <algorithm>
#include <cmath>

std::string TimeLeftLabel::Clock(int seconds) {
    seconds = std::max(0, seconds);
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

void TimeLeftLabel::OnFrame() {
    const GlimmetScript* board = GlimmetScript::Instance.Get();
    auto* text = GetComponent<engine::Text>();
    if (!board || !text) return;
    // Rounding up shows 62.2 s as 1:03 and keeps 0:00 for a countdown that has really run out.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0f, board->Countdown())));
    if (seconds == _shown) return;
    _shown = seconds;
    text->SetText(Clock(seconds));
}

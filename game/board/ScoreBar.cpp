/*
 * Turns the board's score, stars and level target into the fill and the three marks of the bar.
 * Thresholds is the one source of the scale: MarkAt and FillOf both divide by its third value, so
 * marks and fill stay aligned. OnFrame compares the three board values with those last shown and
 * touches the images only after a change.
 */
#include "game/board/ScoreBar.h"

#include "game/board/GlimmetScript.h"
#include "game/levels/Map.h"

#include <algorithm>

std::array<float, 3> ScoreBar::Thresholds(int targetScore) {
    const float T = static_cast<float>(targetScore);
    return {T, T * 1.35f, T * 1.75f};
}

// For a target of 1000 the marks sit at 1000 / 1750 = 0.571, 0.771 and 1; a target of 0 gives 1
// for each mark instead of dividing by zero.
float ScoreBar::MarkAt(int targetScore, int i) {
    const auto t = Thresholds(targetScore);
    return t[2] > 0 ? t[static_cast<std::size_t>(std::clamp(i, 0, 2))] / t[2] : 1.0f;
}

float ScoreBar::FillOf(int targetScore, int score) {
    const float full = Thresholds(targetScore)[2];
    return full > 0 ? std::clamp(static_cast<float>(score) / full, 0.0f, 1.0f) : 1.0f;
}

void ScoreBar::OnFrame() {
    const GlimmetScript* board = GlimmetScript::Instance.Get();
    if (!board || !board->CurrentLevel()) return;
    const int target = board->CurrentLevel()->TargetScore;
    const int score = board->CurrentScore(), stars = board->CurrentStars();
    if (target == _target && score == _score && stars == _stars) return;
    if (engine::UiImage* fill = Fill.Get()) fill->fillAmount = FillOf(target, score);
    for (int i = 0; i < 3; ++i) {
        engine::UiImage* mark = Marks[static_cast<std::size_t>(i)].Get();
        if (!mark) continue;
        if (target != _target) {
            const engine::Vec3 at = mark->Owner().LocalPosition();
            // Positions count from the bar's centre: 0.571 becomes (0.571 - 0.5) * 220, about 15.7
            // pixels to the right.
            mark->Owner().SetLocalPosition({(MarkAt(target, i) - 0.5f) * Width, at.y, at.z});
        }
        // Lit by the star the board awarded, not by the fill: a falling score keeps its stars.
        // Brighter and larger once lit: told apart by shape and lightness, not by hue.
        const bool lit = stars > i;
        mark->color = lit ? Lit : Unlit;
        mark->size = lit ? engine::Vec2{40, 40} : engine::Vec2{28, 28};
    }
    _target = target;
    _score = score;
    _stars = stars;
}

#pragma once
// The bar under the target in the top panel: it fills from 0 to the three-star score, with a
// mark at each star's threshold that lights once its star is earned. It reads the board.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/UiImage.h"

#include <array>

class ScoreBar : public engine::Component {
public:
    engine::Ref<engine::UiImage> Fill; ///< spans the bar; its fill amount shows the score
    std::array<engine::Ref<engine::UiImage>, 3> Marks; ///< children of the bar, one per star
    float Width = 220.0f;                              ///< of the bar, in design pixels
    engine::Color Lit = engine::Color::White();
    engine::Color Unlit{0.42f, 0.40f, 0.55f, 0.9f};

    /// The scores of one, two and three stars as the board tests them (single precision).
    static std::array<float, 3> Thresholds(int targetScore);
    /// Where star `i`'s mark sits along the bar, 0 (left end) to 1 (right end).
    static float MarkAt(int targetScore, int i);
    /// How much of the bar a score fills, 0 to 1.
    static float FillOf(int targetScore, int score);

protected:
    void OnFrame() override;

private:
    int _target = -1, _score = -1, _stars = -1;
};

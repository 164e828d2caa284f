#pragma once
// What releasing the chain being drawn would give, shown while it is drawn: the points (red
// for the loss of a too short chain), and from 6 items the bonus with the booster's icon.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Sprite.h"
#include "game/board/boosterItemTypes.h"

#include <vector>

class GlimmetScript;
namespace engine {
class Text;
class UiImage;
} // namespace engine

struct ReleasePreview {
    bool shown = false; // a chain is being drawn
    int points = 0;     // what the release adds, bonus included (negative for a lost pair)
    int bonus = 0;      // of it, the long-chain bonus
    boosterItemTypes booster = boosterItemTypes::None;
    bool penalty = false; // too short: nothing gained (a pair of plain items loses points)
};

/// The preview of the chain the board holds now.
ReleasePreview PreviewOf(const GlimmetScript& board);

class ChainPreview : public engine::Component {
public:
    engine::Ref<engine::Text> Points;
    engine::Ref<engine::Text> Bonus;
    engine::Ref<engine::UiImage> BoosterItem; // the chain's item...
    engine::Ref<engine::UiImage> BoosterLook; // ...with the booster's decoration over it
    std::vector<engine::Sprite> BoosterLooks; // bomb, stripe, cross

    const ReleasePreview& Shown() const { return _shown; }

protected:
    void OnFrame() override;

private:
    ReleasePreview _shown;
};

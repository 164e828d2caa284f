/*
 * Rearranges a top panel that already exists and adds readouts to it. The board's time bar and
 * chain count are moved to make room, then the seconds, the caption and a ChainPreview with its
 * parts are created. It has to run after the board's labels are made, because a missing one is
 * skipped and not moved later.
 */
#include "game/scene/PanelReadouts.h"

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/board/ChainPreview.h"
#include "game/board/GlimmetScript.h"
#include "game/board/TimeLeftLabel.h"
#include "game/scene/GameSprites.h"
#include "game/scene/UiKit.h"

using namespace engine;

void BuildPanelReadouts(Engine& e, const GameSprites& s, Object* panel, GlimmetScript& board) {
    // The bar makes room on its right for the seconds.
    if (Object* back = panel->FindChild("TimeBarBack")) {
        // Centred at -60 and 800 wide, the backing ends at x = 340, just short of the seconds
        // label, whose box starts at 420 - 75 = 345.
        back->SetLocalPosition({-60, 680, 0});
        if (auto* image = back->GetComponent<UiImage>()) image->size = {800, 52};
    }
    if (board.TimeBar) {
        // Same centre as the backing but 20 narrower and 12 lower, which leaves a rim of 10 at the
        // ends and 6 above and below. Change both together.
        board.TimeBar->Owner().SetLocalPosition({-60, 680, 0});
        board.TimeBar->size = {780, 40};
    }
    Text* seconds = ui::Label(e, panel, "SecondsLeft", "", {420, 680}, {150, 60}, 44);
    seconds->Owner().AddComponent<TimeLeftLabel>();

    // "Chain" before the count.
    Text* caption =
        ui::Label(e, panel, "ChainCaption", "Panel/Chain", {-215, 760}, {220, 60}, 36, ui::kAccent);
    // The caption's text ends at -215 + 110 = -105 and the count is aligned left, so the space
    // between them stays the same as the count gains digits.
    caption->align = TextAlign::Right;
    if (board.ItemsCount) board.ItemsCount->Owner().SetLocalPosition({50, 760, 0});
    if (board.ItemsCount) board.ItemsCount->align = TextAlign::Left;

    // Below the panel, over the sky: points, then the bonus and the booster to come.
    Object* preview = ui::Node(e, panel, "ChainPreview", {0, 560});
    auto* p = preview->AddComponent<ChainPreview>();
    p->Points = ui::Label(e, preview, "Points", "", {-90, 0}, {300, 100}, 78);
    p->Points->align = TextAlign::Right;
    p->Bonus = ui::Label(e, preview, "Bonus", "", {160, 0}, {220, 80}, 56, ui::kAccent);
    UiImage* item = ui::Image(e, preview, "BoosterItem", Sprite{}, {330, 0}, {96, 96});
    p->BoosterItem = item;
    p->BoosterLook = ui::Image(e, &item->Owner(), "Look", Sprite{}, {0, 0}, {96, 96});
    p->BoosterLooks = {s.Get("bomb"), s.Get("stripe_h"), s.Get("cross")};
    // Only the parts start hidden; the object carrying ChainPreview stays active. The look is a
    // child of the booster item, so it is hidden along with it.
    p->Points->Owner().SetActive(false);
    p->Bonus->Owner().SetActive(false);
    item->Owner().SetActive(false);
}

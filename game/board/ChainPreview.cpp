/*
 * Works out what letting go of the drawn chain would bring and puts it on screen each frame.
 * PreviewOf turns the selected items into cells, reads a fresh grid and asks the chain functions
 * for score, bonus and booster. OnFrame keeps that result for Shown and writes it to the widgets.
 * Each frame starts from an empty result, so the display hides by itself once the chain is gone.
 */
#include "game/board/ChainPreview.h"

#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/board/BoardReading.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"

#include <algorithm>
#include <string>

namespace {

// The sign is written apart from the digits: 30 gives "+30", 0 gives "0", and a loss gets a true
// minus sign instead of a hyphen.
std::string Signed(int n) {
    return (n > 0 ? "+" : n < 0 ? "\u2212" : "") + std::to_string(n < 0 ? -n : n);
}

void Show(const engine::Ref<engine::Text>& t, bool on) {
    if (t) t->Owner().SetActive(on);
}

} // namespace

// With a current score of 4, a plain pair that would cost 10 is shown as a loss of 4.
ReleasePreview PreviewOf(const GlimmetScript& board) {
    ReleasePreview p;
    std::vector<CellPos> chain;
    for (const auto& ref : board.ListOfSelectedFruits)
        if (const Fruit* f = ref.Get()) chain.push_back({f->X, f->Y});
    if (chain.empty()) return p;
    BoardGrid grid;
    ReadBoard(board, grid); // moving or not: only colours and kinds count here
    p.shown = true;
    // The score never goes below 0: a loss takes at most what there is.
    p.points = std::max(ChainScore(grid, chain), -board.CurrentScore());
    p.bonus = ChainBonus(chain.size());
    p.booster = ChainBooster(chain.size());
    // Also set for a single item, whose 0 points then appear in red.
    p.penalty = chain.size() < 3;
    return p;
}

void ChainPreview::OnFrame() {
    const GlimmetScript* board = GlimmetScript::Instance.Get();
    ReleasePreview now;
    if (board && board->LevelStarted() && !board->IsPaused()) now = PreviewOf(*board);
    _shown = now;
    Show(Points, now.shown);
    if (Points && now.shown) {
        Points->SetText(Signed(now.points));
        Points->color =
            now.penalty ? engine::Color{1.0f, 0.32f, 0.28f, 1} : engine::Color{1, 1, 1, 1};
    }
    const bool booster = now.shown && now.booster != boosterItemTypes::None;
    Show(Bonus, booster);
    if (Bonus && booster) Bonus->SetText(Signed(now.bonus));
    // None ends up at 2 as well, but the index is used only when there is a booster.
    const std::size_t look = now.booster == boosterItemTypes::Bomb               ? 0
                             : now.booster == boosterItemTypes::StripeHorizontal ? 1
                                                                                 : 2;
    if (BoosterItem) {
        BoosterItem->Owner().SetActive(booster);
        // A booster implies a shown preview, and that implies a board, so the pointer needs no
        // check of its own.
        if (booster && !board->ListOfSelectedFruits.empty())
            if (const Fruit* f = board->ListOfSelectedFruits.front().Get()) {
                // Colour ids start at 1. An id of 0 wraps to a huge index, so the one comparison
                // below covers both ends.
                const std::size_t c = static_cast<std::size_t>(f->ColorId - 1);
                if (c < board->FruiteSprites.size())
                    BoosterItem->SetSprite(board->FruiteSprites[c]);
            }
    }
    if (BoosterLook && booster && look < BoosterLooks.size())
        BoosterLook->SetSprite(BoosterLooks[look]);
}

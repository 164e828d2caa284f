// A released chain: judged, destroyed and scored; long chains give a booster; then the columns
// are compacted and refilled.
#include "engine/core/Engine.h"
#include "engine/fx/Animation.h"
#include "game/audio/SoundBase.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"

using engine::Random;

// Settles a released chain: its length sets the points per item, then the chain is either just
// deselected or destroyed, rewarded and replaced. _deltaScore must be set first, because each
// DestroyFruit reads it back through AddScore. AddBooster then picks a survivor, and
// DeleteFromMapAndReSpawn closes the gaps and refills the grid. Six plain items earn 6 * 20 plus a
// bonus of 100, so 220.
void GlimmetScript::DestroyTouchedItems(std::vector<engine::Ref<Fruit>> ListOfSelectedItems) {
    const int n = static_cast<int>(ListOfSelectedItems.size());
    int m = 0;
    for (const auto& f : ListOfSelectedItems)
        if (f && f->ItemType == boosterItemTypes::None) ++m;

    if (n == 1 || n == 2) {
        // Charged per destroyed item, so only a plain pair pays it, 10 in all, and AddScore stops
        // the total at zero. A single item returns below before anything is scored.
        _deltaScore = -5;
        SoundBase::Play(&SoundClips::wrongMatch, false);
    } else if (n >= 3 && n <= 5) {
        _deltaScore = 10;
    } else if (n >= 6) {
        _deltaScore = 20;
    }

    if (!(n >= 3 || (n == 2 && m >= 2))) {
        for (const auto& f : ListOfSelectedItems)
            if (f) f->IsSelected(false);
        return;
    }
    float pan = 0.0f; // the chain's middle
    // Averages the items' pans: columns 0, 1 and 2 give -0.3, -0.2 and -0.1, so -0.2.
    for (const auto& f : ListOfSelectedItems)
        if (f) pan += f->SoundPan() / static_cast<float>(n);
    SoundBase::PlayAny(&SoundClips::itemDestroy, true, pan);

    // Every chain item that still exists goes through DestroyFruit, even one an earlier blast
    // already destroyed: it then scores and fires again.
    for (const auto& f : ListOfSelectedItems)
        if (Fruit* item = f.Get()) item->DestroyFruit();

    // Has to run between destruction and refill: the flags now rule out doomed items, and new
    // items are not yet there to be drawn.
    AddBooster(n);
    DeleteFromMapAndReSpawn();
}

namespace {
// A chain item that only lost its ice is plain and deselected again, so it can be chosen.
bool QualifiesForBooster(const Fruit* f) {
    return f && !f->IsSelected() && !f->IsDestroing() && f->ItemType == boosterItemTypes::None;
}
} // namespace

void GlimmetScript::AddBooster(int itemsCount) {
    if (itemsCount < 6) return;
    int bonus;
    boosterItemTypes kind;
    std::size_t gratz;
    if (itemsCount <= 8) {
        bonus = 100, kind = boosterItemTypes::Bomb, gratz = 0;
    } else if (itemsCount <= 11) {
        bonus = 200, kind = boosterItemTypes::StripeHorizontal, gratz = 1;
    } else {
        bonus = 300, kind = boosterItemTypes::Cross, gratz = 2;
    }

    AddScore(bonus);

    // A surviving ordinary item anywhere; with none left there is no booster item, and the bonus
    // still counts.
    Fruit* item = DrawCell(QualifiesForBooster);
    if (!item) return;

    SoundBase::Play(kind == boosterItemTypes::Bomb ? &SoundClips::appearPackage
                                                   : &SoundClips::appearStipedColorBomb,
                    false);
    if (kind == boosterItemTypes::StripeHorizontal)
        kind = Random::Range(0, 2) == 0 ? boosterItemTypes::StripeHorizontal
                                        : boosterItemTypes::StripeVertical;
    // Set before SpawnEffect, which chooses the look from the item's type.
    item->ItemType = kind;
    SpawnEffect(item);
    SpawnScoreEffect(item, bonus);
    if (gratz < Gratz.size() && Gratz[gratz]) Gratz[gratz]->Play();
}

// Works upwards, so each gap takes the nearest live item above and leaves a new gap for a later
// pass. With rows 1 and 2 destroyed, rows 3 to 6 move to 1 to 4, and 5 and 6 end up null for
// FillGameField to fill. Only the grid changes here; physics brings the items down.
void GlimmetScript::DeleteFromMapAndReSpawn() {
    for (int x = 0; x < Fruit::dimensionX; ++x) {
        for (int y = 0; y < Fruit::dimensionY; ++y) {
            Fruit* here = Fruit::FruitMap[x][y].Get();
            if (here && !here->IsDestroing()) continue;
            Fruit* up = GetUpperItem(x, y);
            if (up) {
                // The old cell is found through the item's own X and Y, so it must be cleared
                // before they change.
                Fruit::FruitMap[up->X][up->Y] = nullptr;
                up->X = x;
                up->Y = y;
            }
            Fruit::FruitMap[x][y] = up;
        }
    }
    FillGameField(false);
}

Fruit* GlimmetScript::GetUpperItem(int curX, int curY) const {
    for (int y = curY + 1; y < Fruit::dimensionY; ++y) {
        Fruit* f = Fruit::FruitMap[curX][y].Get();
        // Items being destroyed are skipped, or one about to vanish would be moved into a live
        // cell.
        if (f && !f->IsDestroing()) return f;
    }
    return nullptr;
}

// A released chain: judged, destroyed and scored; long chains give a booster; then the columns
// are compacted and refilled.
#include "engine/core/Engine.h"
#include "engine/fx/Animation.h"
#include "game/audio/SoundBase.h"
#include "game/board/Fruit.h"
#include "game/board/GlimmetScript.h"

using engine::Random;

namespace {
void Play(const engine::ClipPtr& clip, bool useLimit) {
    if (SoundBase* sound = SoundBase::Instance.Get()) sound->PlayOneShot(clip, useLimit);
}
void PlayAny(const std::vector<engine::ClipPtr>& clips, bool useLimit) {
    if (clips.empty()) return;
    Play(clips[static_cast<std::size_t>(Random::Range(0, static_cast<int>(clips.size())))],
         useLimit);
}
SoundBase* Sounds() {
    return SoundBase::Instance.Get();
}
} // namespace

void GlimmetScript::DestroyTouchedItems(std::vector<engine::Ref<Fruit>> ListOfSelectedItems) {
    const int n = static_cast<int>(ListOfSelectedItems.size());
    int m = 0;
    for (const auto& f : ListOfSelectedItems)
        if (f && f->ItemType == boosterItemTypes::None) ++m;

    if (n == 1 || n == 2) {
        _deltaScore = -5;
        if (Sounds()) Play(Sounds()->wrongMatch, false);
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
    if (Sounds()) PlayAny(Sounds()->itemDestroy, true);

    // Every chain item that still exists goes through DestroyFruit, even one an earlier blast
    // already destroyed: it then scores and fires again.
    for (const auto& f : ListOfSelectedItems)
        if (Fruit* item = f.Get()) item->DestroyFruit();

    AddBooster(n);
    DeleteFromMapAndReSpawn();
}

namespace {
bool QualifiesForBooster(const engine::Ref<Fruit>& f) {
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

    // The draws repeat until a surviving ordinary item turns up; with none on the board there is
    // no booster item (the bonus still counts) instead of an endless search.
    bool any = false;
    for (const auto& column : Fruit::FruitMap)
        for (const auto& cell : column)
            any = any || QualifiesForBooster(cell);
    if (!any) return;
    Fruit* item = nullptr;
    do {
        const int x = Random::Range(0, Fruit::dimensionX);
        const int y = Random::Range(0, Fruit::dimensionY);
        item = Fruit::FruitMap[x][y].Get();
    } while (!QualifiesForBooster(item));

    if (Sounds())
        Play(kind == boosterItemTypes::Bomb ? Sounds()->appearPackage
                                            : Sounds()->appearStipedColorBomb,
             false);
    if (kind == boosterItemTypes::StripeHorizontal)
        kind = Random::Range(0, 2) == 0 ? boosterItemTypes::StripeHorizontal
                                        : boosterItemTypes::StripeVertical;
    item->ItemType = kind;
    SpawnEffect(item);
    SpawnScoreEffect(item, bonus);
    if (gratz < Gratz.size() && Gratz[gratz]) Gratz[gratz]->Play();
}

void GlimmetScript::DeleteFromMapAndReSpawn() {
    for (int x = 0; x < Fruit::dimensionX; ++x) {
        for (int y = 0; y < Fruit::dimensionY; ++y) {
            Fruit* here = Fruit::FruitMap[x][y].Get();
            if (here && !here->IsDestroing()) continue;
            Fruit* up = GetUpperItem(x, y);
            if (up) {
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
        if (f && !f->IsDestroing()) return f;
    }
    return nullptr;
}

// The board's data, the level start, the grid fill and the score.
#include "game/board/GlimmetScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/fx/Animation.h"
#include "engine/fx/SpriteEffect.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/board/Fruit.h"
#include "game/board/ListOfParticlesToChangeColor.h"
#include "game/levels/Map.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::Object;
using engine::Random;
using engine::Vec3;

// Set in OnCreate and cleared in OnDestroy; readers such as the idle hint must allow for it being
// empty.
engine::Ref<GlimmetScript> GlimmetScript::Instance;

namespace {
/// Items of a column are on the column's own collision layer. Neighbouring columns never touch
/// (their items are a few hundredths apart), but Box2D would still test every pair of them whose
/// boxes, fattened for its broad phase, overlap.
int ColumnLayer(int column) {
    // Column 0 uses layer 1 and column 6 layer 7, so no column shares layer 0.
    return 1 + column;
}

void SetLabel(const engine::Ref<engine::Text>& label, int value) {
    if (label) label->SetText(std::to_string(value));
}
void Show(const engine::Ref<Object>& o, bool visible) {
    if (o) o->SetActive(visible);
}
} // namespace

// The x position of each column's centre, from left to right, used when items are spawned.
GlimmetScript::GlimmetScript() : _localposx{-2.0f, -1.33f, -0.68f, 0.0f, 0.68f, 1.36f, 2.02f} {}

void GlimmetScript::OnCreate() {
    Instance = this;
    if (auto* world = engine::PhysicsWorld::Of(Host())) {
        for (int a = 0; a < Fruit::dimensionX; ++a)
            for (int b = a + 1; b < Fruit::dimensionX; ++b)
                world->SetLayersCollide(ColumnLayer(a), ColumnLayer(b), false);
        // No item can pass through anything between two steps: capped at kItemMaxFallSpeed
        // (plus a step of gravity) one moves at most 0.44 a step, less than its own height and
        // than the floor's; the walls are as thick and nothing pushes an item sideways.
        world->SetContinuousCollision(false);
        // A column at rest in its cells sleeps after a tenth of a second instead of being solved
        // for another half: slower than 0.02 a second (0.0004 a step) for about five steps. A
        // higher speed lets some sleep before they have settled back into their cells.
        world->SetEarlySleep(0.02f, 0.1f);
    }
}

void GlimmetScript::OnDestroy() {
    // Cleared only if this board is still the registered one, so a board created later keeps its
    // place.
    if (Instance.Get() == this) Instance = nullptr;
}

// Keeps OnFrame idle until a level has been started and its delay has run out.
void GlimmetScript::OnFirstFrame() {
    _levelStarted = false;
    _isPause = true;
}

// Resets everything a previous round may have left, builds the new board, then hands over to
// StartTimer. The level counts as paused and not started until startDelay finishes. newLevel must
// not be null, and it is kept as a pointer, so it has to outlive the round.
void GlimmetScript::StartLevel(Map* newLevel) {
    _currentScore = 0;
    // Set before the grid is filled, because CreateFruit takes its colours from _currentLevel.
    _currentLevel = newLevel;
    _levelStarted = false;
    _isPause = true;
    _currentStars = 0;
    _countdown = newLevel->LimitTime;

    DestroyLines();
    ListOfSelectedFruits.clear();

    SetLabel(LevelCurrent, newLevel->Level);
    SetLabel(ScoreGoal, newLevel->TargetScore);
    SetLabel(ScoreCurrent, _currentScore);
    SetLabel(ItemsCount, static_cast<int>(ListOfSelectedFruits.size()));
    if (TimeBar) TimeBar->fillAmount = 1.0f;

    Show(Star1, false);
    Show(Star2, false);
    Show(Star3, false);
    Show(Tutorial, false);
    for (const auto& gratz : Gratz)
        if (gratz && gratz->Owner().ChildCount() > 0) gratz->Owner().Child(0)->SetActive(false);

    if (GameBackGround && !BackGroundSprite.empty()) {
        // Single-precision remainder of Level / 5 by the count, truncated: (Level div 5) mod n.
        const float perFive = static_cast<float>(newLevel->Level) / 5.0f;
        // With three backgrounds, level 12 gives 2.4 and picks index 2, while level 17 gives 3.4,
        // leaves 0.4 and picks index 0. The test above for an empty list also keeps the divisor
        // from being zero.
        const int k =
            static_cast<int>(std::fmod(perFive, static_cast<float>(BackGroundSprite.size())));
        GameBackGround->SetSprite(BackGroundSprite[static_cast<std::size_t>(k)]);
    }

    _isHold = false;
    // Old items go before the new ones are made, as both hang under the same parent and a later
    // sweep would take the new ones too.
    DestroyAllItems();
    FillGameField(true);

    // Boosters are turned out of plain items already on the board, so they follow the fill. Each
    // call picks plain items only, so no kind overwrites an earlier one.
    AddItemEffect(newLevel->Freeze, boosterItemTypes::Freeze);
    AddItemEffect(newLevel->Power1, boosterItemTypes::Bomb);
    AddItemEffect(newLevel->Power2, boosterItemTypes::StripeHorizontal);
    AddItemEffect(newLevel->Power3, boosterItemTypes::Cross);

    StartTimer();
}

namespace {
/// Half the height of an item's box; 0 for an item without one.
float HalfHeight(const Object& item) {
    const auto* box = item.GetComponent<engine::BoxCollider2D>();
    return box ? box->Size().y * 0.5f : 0.0f;
}
} // namespace

// A full renewal makes an item for each cell whatever the map holds; a refill makes one only where
// the map is empty, which after compaction means the top of each column.
void GlimmetScript::FillGameField(bool fullRenew) {
    // A refill item starts above every item still in its column: spawned at its row's height
    // below an item of an earlier refill that is still falling, physics would push the two past
    // each other and each would rest in the other's row. A column's new items are raised
    // together, keeping the spawn heights' spacing, so that they still fall one by one rather
    // than as a block. Items being destroyed push nothing.
    std::array<float, 7> columnTop;
    // Minus infinity stands for a column without items: the lift computed from it is then 0 and
    // the normal spawn height is used.
    columnTop.fill(-INFINITY);
    if (!fullRenew && ParentOfFruits) {
        for (int c = 0; c < ParentOfFruits->ChildCount(); ++c) {
            const Object* child = ParentOfFruits->Child(c);
            const Fruit* f = child->GetComponent<Fruit>();
            if (!f || f->IsDestroing() || f->X < 0 || f->X >= 7) continue;
            float& top = columnTop[static_cast<std::size_t>(f->X)];
            // The top edge is the item's current height, not that of its row, since an item may
            // still be falling towards its cell.
            top = std::max(top, child->LocalPosition().y + HalfHeight(*child));
        }
    }
    for (int i = 0; i < 7; ++i) {
        float lift = 0; // set by the column's first new item
        bool first = true;
        for (int j = 0; j < 7; ++j) {
            if (!fullRenew && Fruit::FruitMap[i][j]) continue;
            const int colorIndex = Random::Range(0, 5);
            const float row = static_cast<float>(j);
            // Spawn heights start at 2.0 and spread out upwards: row 1 is at 2.816, row 5 at 6.4
            // and row 6 at 7.376, so the gap grows from 0.816 to 0.976.
            const float y = (row * 0.8f) * (row / 50.0f + 1.0f) + 2.0f;
            const float x = _localposx[static_cast<std::size_t>(i)];
            CreateFruit(colorIndex, boosterItemTypes::None, i, j, Vec3(x, y, -2.0f));
            Fruit* made = Fruit::FruitMap[i][j].Get();
            if (fullRenew || !made) continue;
            Object& item = made->Owner();
            if (first) {
                // Places the new item's lower edge on the column's top edge. With a top of 7.0, a
                // half height of 0.3 and y of 6.4 the lift is 0.9: the centre goes to 7.3 and the
                // lower edge to 7.0. A spawn height that is already clear gives no lift.
                lift =
                    std::max(0.0f, columnTop[static_cast<std::size_t>(i)] + HalfHeight(item) - y);
                first = false;
            }
            if (lift > 0) item.SetLocalPosition(Vec3(x, y + lift, -2.0f));
        }
    }
}

// Makes one item and enters it in the map. If the template yields no object or no Fruit, the map
// cell is left as it was, which is why FillGameField checks the cell afterwards.
void GlimmetScript::CreateFruit(int colorIndex, boosterItemTypes Type, int x, int y,
                                Vec3 localPositionInWorld) {
    Object* made = Host().Instantiate(FruitsPrefab);
    if (!made) return;
    made->SetParent(ParentOfFruits.Get(), true);
    // Position and scale are relative to the parent, so they are set after parenting.
    made->SetLocalPosition(localPositionInWorld);
    made->SetLocalScale(Vec3::One());
    Fruit* item = made->GetComponent<Fruit>();
    if (!item) return;
    const auto& colours = _currentLevel->Fruits;
    if (static_cast<std::size_t>(colorIndex) < colours.size()) {
        item->ColorId = colours[static_cast<std::size_t>(colorIndex)];
    } else {
        // A damaged level record: play on with the first colours rather than read past the end.
        engine::Log::Error("level " + std::to_string(_currentLevel->Level) + " has only " +
                           std::to_string(colours.size()) + " colours; using colour " +
                           std::to_string(colorIndex + 1));
        item->ColorId = colorIndex + 1;
    }
    // ColorId counts from 1. An id of 0 wraps to a huge index, fails the size test and leaves the
    // template's own sprite.
    const std::size_t sprite = static_cast<std::size_t>(item->ColorId - 1);
    if (item->FruitSprite && sprite < FruiteSprites.size())
        item->FruitSprite->SetSprite(FruiteSprites[sprite]);
    item->X = x;
    item->Y = y;
    item->ItemType = Type;
    // The layer is set once. It stays right because compaction moves items only within their
    // column.
    if (auto* shape = made->GetComponent<engine::Collider2D>()) shape->SetLayer(ColumnLayer(x));
    Fruit::FruitMap[x][y] = item;
}

namespace {
// Accepts null, because DrawCell passes empty cells as well.
bool IsPlain(const Fruit* f) {
    return f && f->ItemType == boosterItemTypes::None;
}
} // namespace

Fruit* GlimmetScript::DrawCell(bool (*qualifies)(const Fruit*)) {
    // The draws repeat until a qualifying item turns up; with none on the board there is nothing
    // to draw instead of an endless search.
    bool any = false;
    for (const auto& column : Fruit::FruitMap)
        for (const auto& cell : column)
            any = any || qualifies(cell.Get());
    if (!any) return nullptr;
    Fruit* item = nullptr;
    // Cells are drawn at random and rejected until one qualifies, so no list of candidates is
    // needed. The scan above guarantees that the loop can end.
    do {
        const int x = Random::Range(0, Fruit::dimensionX);
        const int y = Random::Range(0, Fruit::dimensionY);
        item = Fruit::FruitMap[x][y].Get();
    } while (!qualifies(item));
    return item;
}

// Turns up to c plain items into boosters. It stops early once no plain item is left, and a count
// of zero or less does nothing.
void GlimmetScript::AddItemEffect(int c, boosterItemTypes itemType) {
    for (int n = 0; n < c; ++n) {
        Fruit* item = DrawCell(IsPlain);
        if (!item) return;
        boosterItemTypes kind = itemType;
        if (itemType == boosterItemTypes::StripeHorizontal ||
            itemType == boosterItemTypes::StripeVertical)
            kind = Random::Range(0, 2) == 0 ? boosterItemTypes::StripeHorizontal
                                            : boosterItemTypes::StripeVertical;
        item->ItemType = kind;
        SpawnEffect(item);
    }
}

// Adds the visuals for the item's current ItemType, so callers set the type first. Frozen items
// and bombs also get an effect and an animation on their sprite; without a sprite, only the
// spawned object appears.
void GlimmetScript::SpawnEffect(Fruit* curFruit) {
    Object* sprite = curFruit->FruitSprite ? &curFruit->FruitSprite->Owner() : nullptr;
    switch (curFruit->ItemType) {
    case boosterItemTypes::Freeze:
        if (sprite) {
            sprite->AddComponent<engine::FrozenEffect>();
            if (auto* anim = sprite->GetComponent<engine::Animation>())
                anim->Play("ItemIceAnimation");
        }
        // Ice is attached to the item's PlaceOfIce, while the other kinds are attached to the item
        // itself.
        SpawnExplodeCore(curFruit, PrefabIce, curFruit->PlaceOfIce.Get(), 0);
        break;
    case boosterItemTypes::StripeHorizontal:
        SpawnExplodeCore(curFruit, PrefabStripe, &curFruit->Owner(), 0);
        break;
    case boosterItemTypes::StripeVertical:
        // Both stripe kinds share one template; the vertical one is turned by 90 degrees.
        SpawnExplodeCore(curFruit, PrefabStripe, &curFruit->Owner(), 90);
        break;
    case boosterItemTypes::Bomb:
        if (sprite) {
            sprite->AddComponent<engine::BurningEffect>();
            if (auto* anim = sprite->GetComponent<engine::Animation>())
                anim->Play("ItemPackageAnimation");
        }
        SpawnExplodeCore(curFruit, PrefabBomb, &curFruit->Owner(), 0);
        break;
    case boosterItemTypes::Cross:
        SpawnExplodeCore(curFruit, PrefabCross, &curFruit->Owner(), 0);
        break;
    case boosterItemTypes::None:
        break;
    }
}

// Attaches a booster object to its parent, centred and at unit scale. An unset template means that
// the kind has no visual, and the item keeps its type.
void GlimmetScript::SpawnExplodeCore(Fruit* curFruit, const engine::Template& prefabToSpawn,
                                     Object* transformToSpawnParent, float angle) {
    if (!prefabToSpawn) return;
    Object* made = Host().Instantiate(prefabToSpawn, transformToSpawnParent, false);
    if (!made) return;
    made->SetLocalPosition({0, 0, 0});
    made->SetLocalScale(Vec3::One());
    made->SetLocalRotation(made->LocalRotation() - angle); // about (0, 0, -1): clockwise
    // Tinted with the item's own colour where the template supports it; a ColorId outside the
    // colour table leaves the template's colours.
    if (auto* tint = made->GetComponent<ListOfParticlesToChangeColor>()) {
        const std::size_t c = static_cast<std::size_t>(curFruit->ColorId - 1);
        if (c < FruiteColors.size()) tint->SetUpColor(FruiteColors[c]);
    }
}

// Destroys the item objects but does not touch FruitMap. StartLevel follows it with a full fill
// that writes the map anew.
void GlimmetScript::DestroyAllItems() {
    if (!ParentOfFruits) return;
    for (Object* child : ParentOfFruits->Children())
        child->Destroy();
}

void GlimmetScript::AddScore(int score) {
    // Zero means "use the value of the chain being resolved". Boosters pass their own bonus
    // instead.
    if (score == 0) score = _deltaScore;
    // The score never drops below zero: 3 with -5 gives 0.
    _currentScore = _currentScore + score > 0 ? _currentScore + score : 0;
    SetLabel(ScoreCurrent, _currentScore);
}

// Picks the effect by its amount, in the order of ScoreEffects. Index 0 serves -5 and also any
// amount without an entry of its own. Zero falls back on _deltaScore, as in AddScore.
void GlimmetScript::SpawnScoreEffect(Fruit* curFruit, int tempScore) {
    if (tempScore == 0) tempScore = _deltaScore;
    std::size_t index = 0;
    switch (tempScore) {
    case 10:
        index = 1;
        break;
    case 20:
        index = 2;
        break;
    case 100:
        index = 3;
        break;
    case 200:
        index = 4;
        break;
    case 300:
        index = 5;
        break;
    default:
        index = 0;
        break;
    }
    if (index >= ScoreEffects.size()) return;
    // The effect becomes a child of the item and so moves along with it.
    if (Object* made = Host().Instantiate(ScoreEffects[index]))
        made->SetParent(&curFruit->Owner(), true);
}

// Some lines may already be gone, hence the test. The list is emptied so that the next chain
// starts without old references.
void GlimmetScript::DestroyLines() {
    for (const auto& line : Lines)
        if (line) line->Destroy();
    Lines.clear();
}

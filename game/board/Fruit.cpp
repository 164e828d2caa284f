// One board item: its selection look, its destruction and the blasts of the specials.
#include "game/board/Fruit.h"

#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/fx/Animation.h"
#include "engine/fx/SpriteEffect.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SoundBase.h"
#include "game/board/GlimmetScript.h"
#include "game/board/ListOfParticlesToChangeColor.h"

using engine::Object;
using engine::Vec3;

// Gives a board item its selection look and carries out its destruction, including the blasts that
// spread from special items. DestroyFruit spawns the effect, then either breaks the ice or flags
// the item and fires its blast, which finds its victims in the shared FruitMap and passes them
// through DestroyFr back to DestroyFruit. Destroyed items keep their cells until the board
// compacts its columns, so the grid and each X and Y hold still while blasts run. The board must
// have set its points per item beforehand.
std::array<std::array<engine::Ref<Fruit>, Fruit::dimensionY>, Fruit::dimensionX> Fruit::FruitMap{};

void Fruit::IsSelected(bool value) {
    if (value)
        Selected();
    else
        UnSelected();
    _isSelected = value;
}

void Fruit::Selected() {
    if (FruitSpriteHandler) FruitSpriteHandler->Play("FruitSelect");
}

void Fruit::UnSelected() {
    if (!FruitSpriteHandler) return;
    FruitSpriteHandler->Stop();
    // Stopping the clip may catch the sprite part way through a change of size, so the scale is
    // put back by hand.
    FruitSpriteHandler->Owner().SetLocalScale(Vec3::One());
}

void Fruit::OnFirstFrame() {
    _isDestroing = false;
    UnSelected();
    _isSelected = false;
}

void Fruit::OnCollision(const engine::Collision&) {
    SoundBase::PlayAny(&SoundClips::drop, true, SoundPan());
}

// Does not check the flag itself: a direct call on an item already being destroyed runs in full
// again, while blasts come through DestroyFr, which filters such items out. Breaking ice earns no
// points and leaves the flag unset.
void Fruit::DestroyFruit() {
    SpawnExplode();
    GlimmetScript* board = GlimmetScript::Instance.Get();
    if (ItemType != boosterItemTypes::Freeze) {
        // Must be set before the blast below: a stripe, bomb or cross also visits its own cell,
        // and two specials can hit each other, so without the flag the calls would never end.
        _isDestroing = true;
        StopHoldingUp();
        if (board) {
            // Zero asks the board for its current value per item, for example 10 in a chain of
            // three to five.
            board->AddScore(0);
            board->SpawnScoreEffect(this, 0);
        }
        if (FruitSpriteHandler) FruitSpriteHandler->Play("FruitDelete");
        // The object lingers for 0.3 seconds, so its handle in the grid still resolves;
        // IsDestroing is what tells it from a live item.
        Owner().Destroy(0.3f);
        switch (ItemType) {
        case boosterItemTypes::StripeHorizontal:
        case boosterItemTypes::StripeVertical:
            SoundBase::Play(&SoundClips::strippedExplosion, false, SoundPan());
            DestroyStripe(this);
            break;
        case boosterItemTypes::Bomb:
            SoundBase::Play(&SoundClips::destroyPackage, false, SoundPan());
            DestroyBomb(this);
            break;
        case boosterItemTypes::Cross:
            SoundBase::Play(&SoundClips::strippedExplosion, false, SoundPan());
            DestroyCross(this);
            break;
        default:
            break;
        }
        return;
    }
    // The ice breaks; the item stays as an ordinary one of the same colour.
    SoundBase::Play(&SoundClips::block_destroy, false, SoundPan());
    if (PlaceOfIce && PlaceOfIce->ChildCount() > 0) PlaceOfIce->Child(0)->Destroy();
    if (FruitSprite) {
        Object& spriteObject = FruitSprite->Owner();
        if (auto* anim = spriteObject.GetComponent<engine::Animation>()) anim->Stop();
        if (auto* frozen = spriteObject.GetComponent<engine::FrozenEffect>())
            Host().Destroy(frozen);
    }
    // Changed only after SpawnExplode has read the old type. Now plain, the item is destroyed by
    // its next hit, even one from the same release.
    ItemType = boosterItemTypes::None;
    IsSelected(false);
}

void Fruit::StopHoldingUp() {
    if (auto* body = Owner().GetComponent<engine::Rigidbody2D>()) {
        body->SetType(engine::BodyType::Kinematic); // stays where it shrinks
        // A kinematic body ignores gravity but keeps its velocity, so a falling item would drift
        // on without this.
        body->SetVelocity({0, 0});
    }
    if (auto* shape = Owner().GetComponent<engine::Collider2D>()) shape->SetSensor(true);
    // Items at rest above may be asleep; nothing else would tell them their support went.
    for (int j = Y + 1; j < dimensionY; ++j)
        if (Fruit* above = FruitMap[X][j].Get())
            if (auto* body = above->Owner().GetComponent<engine::Rigidbody2D>()) body->WakeUp();
}

void Fruit::SpawnExplode() {
    switch (ItemType) {
    case boosterItemTypes::Freeze:
        SpawnExplodeCore(PrefabIceExplode, 0);
        break;
    case boosterItemTypes::StripeHorizontal:
        SpawnExplodeCore(PrefabStripeExplode, 0);
        break;
    case boosterItemTypes::StripeVertical:
        SpawnExplodeCore(PrefabStripeExplode, 90);
        break;
    case boosterItemTypes::Bomb:
        SpawnExplodeCore(PrefabBombExplode, 0);
        break;
    case boosterItemTypes::Cross:
        SpawnExplodeCore(PrefabCrossExplode, 90);
        SpawnExplodeCore(PrefabCrossExplode, 0);
        break;
    case boosterItemTypes::None:
        break;
    }
}

// Does nothing without a prefab. The angle lets one effect serve both directions: 0 for a row, 90
// for a column, and a cross spawns both.
void Fruit::SpawnExplodeCore(const engine::Template& prefabToSpawn, float angle) {
    if (!prefabToSpawn) return;
    Object* made = Host().Instantiate(prefabToSpawn, &Owner(), false);
    if (!made) return;
    made->SetLocalPosition({0, 0, 0});
    made->SetLocalScale(Vec3::One());
    made->SetLocalRotation(made->LocalRotation() - angle); // about (0, 0, -1)
    GlimmetScript* board = GlimmetScript::Instance.Get();
    // Moved off the item because the effect is given a full second, longer than a destroyed item
    // has left.
    if (board) made->SetParent(board->ParentOfTempEffects.Get(), true);
    if (auto* tint = made->GetComponent<ListOfParticlesToChangeColor>(); tint && board) {
        // Colours count from 1. A ColorId of 0 wraps to a huge index, fails the size check and
        // leaves the effect untinted.
        const std::size_t c = static_cast<std::size_t>(ColorId - 1);
        if (c < board->FruiteColors.size()) tint->SetUpColor(board->FruiteColors[c]);
    }
    made->Destroy(1.0f);
}

void Fruit::DestroyStripe(Fruit* currentFruit) {
    if (currentFruit->ItemType == boosterItemTypes::StripeHorizontal) {
        for (int i = 0; i < dimensionX; ++i)
            DestroyFr(FruitMap[i][currentFruit->Y].Get());
    } else {
        for (int j = 0; j < dimensionY; ++j)
            DestroyFr(FruitMap[currentFruit->X][j].Get());
    }
}

void Fruit::DestroyCross(Fruit* currentFruit) {
    // Read the cell first: a blast it sets off may not move it, but keep the source of truth.
    const int x = currentFruit->X, y = currentFruit->Y;
    for (int i = 0; i < dimensionX; ++i)
        DestroyFr(FruitMap[i][y].Get());
    for (int j = 0; j < dimensionY; ++j)
        DestroyFr(FruitMap[x][j].Get());
}

// Covers the three by three block around the item, clipped at the edges: from the corner (0, 0)
// only four cells remain, its own among them.
void Fruit::DestroyBomb(Fruit* currentFruit) {
    for (int i = currentFruit->X - 1; i <= currentFruit->X + 1; ++i)
        for (int j = currentFruit->Y - 1; j <= currentFruit->Y + 1; ++j)
            if (i >= 0 && i < dimensionX && j >= 0 && j < dimensionY)
                DestroyFr(FruitMap[i][j].Get());
}

// Empty cells and items already being destroyed are passed over, so a chain reaction visits each
// item a limited number of times and stops.
void Fruit::DestroyFr(Fruit* currentFruit) {
    if (currentFruit && !currentFruit->_isDestroing) currentFruit->DestroyFruit();
}

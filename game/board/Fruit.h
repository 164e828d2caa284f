#pragma once
// One item of the board, and the board's grid of items.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "game/board/boosterItemTypes.h"

#include <array>

namespace engine {
class Animation;
class SpriteRenderer;
} // namespace engine

class Fruit : public engine::Component {
public:
    static constexpr int dimensionX = 7;
    static constexpr int dimensionY = 7;
    /// The cells, [column][row], row 0 at the bottom. A handle of a destroyed item is null.
    static std::array<std::array<engine::Ref<Fruit>, dimensionY>, dimensionX> FruitMap;

    engine::Ref<engine::Animation> FruitSpriteHandler; // plays "FruitSelect" and "FruitDelete"
    engine::Ref<engine::SpriteRenderer> FruitSprite;   // carries the ice and bomb clips and looks
    engine::Ref<engine::Object> PlaceOfIce;            // parent of the ice decoration
    int ColorId = 0;                                   // from 1
    boosterItemTypes ItemType = boosterItemTypes::None;
    int X = 0;
    int Y = 0;
    /// Where the item's sounds sit in the stereo field: gently towards the side of its column.
    float SoundPan() const { return static_cast<float>(X - 3) * 0.1f; }
    engine::Template PrefabIceExplode;
    engine::Template PrefabBombExplode;
    engine::Template PrefabStripeExplode;
    engine::Template PrefabCrossExplode;

    bool IsDestroing() const { return _isDestroing; }
    bool IsSelected() const { return _isSelected; }
    void IsSelected(bool value);

    void DestroyFruit();

protected:
    void OnFirstFrame() override;
    void OnCollision(const engine::Collision& collision) override;

private:
    void Selected();
    void UnSelected();
    /// An item being destroyed holds nothing up: the items above fall at once instead of piling
    /// onto it and dropping together when it goes (a tall pile landing at speed let items pass
    /// through each other).
    void StopHoldingUp();
    void SpawnExplode();
    void SpawnExplodeCore(const engine::Template& prefabToSpawn, float angle);
    static void DestroyStripe(Fruit* currentFruit);
    static void DestroyBomb(Fruit* currentFruit);
    static void DestroyCross(Fruit* currentFruit);
    static void DestroyFr(Fruit* currentFruit);

    bool _isDestroing = false;
    bool _isSelected = false;
};

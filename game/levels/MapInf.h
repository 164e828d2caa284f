#pragma once
// One level button on a page of the level pages window.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Sprite.h"

#include <array>

class Map;
namespace engine {
class Text;
class UiImage;
} // namespace engine

class MapInf : public engine::Component {
public:
    Map* Level = nullptr;
    engine::Ref<engine::Text> NumberField; // optional
    engine::Ref<engine::UiImage> LevelField;
    std::array<engine::Ref<engine::Object>, 3> Stars;
    engine::Sprite SpriteLevelLocked;
    engine::Sprite SpriteLevelOpen;
    engine::Sprite SpriteLevelWin;

    void SetupLevel(Map* curLevel);
    void PlayLevel();
};

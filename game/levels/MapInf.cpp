// One level button: the level's number, stars and state, and the press that starts it.
#include "game/levels/MapInf.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/levels/GodScript.h"
#include "game/levels/Map.h"

#include <string>

// Keeps the record by pointer, so it must stay in place as long as the button uses it. A null
// record clears Level but leaves the button's look as it was.
void MapInf::SetupLevel(Map* curLevel) {
    Level = curLevel;
    if (!curLevel) {
        engine::Log::Warning("MapInf: SetupLevel without a level");
        return;
    }
    if (engine::Text* number = NumberField.Get()) number->SetText(std::to_string(curLevel->Level));
    // Switched off first, so a button set up again with fewer stars does not keep old ones lit.
    for (const auto& star : Stars)
        if (engine::Object* o = star.Get()) o->SetActive(false);
    for (int s = 0; s < curLevel->Stars && s < static_cast<int>(Stars.size()); ++s)
        if (engine::Object* o = Stars[static_cast<std::size_t>(s)].Get()) o->SetActive(true);
    if (engine::UiImage* image = LevelField.Get()) {
        // Locked is tested before Win and decides the sprite if both are set.
        if (curLevel->Locked)
            image->SetSprite(SpriteLevelLocked);
        else if (curLevel->Win)
            image->SetSprite(SpriteLevelWin);
        else
            image->SetSprite(SpriteLevelOpen);
    }
}

void MapInf::PlayLevel() {
    if (GodScript* god = GodScript::Instance.Get()) god->PlayLevel(Level, false);
}

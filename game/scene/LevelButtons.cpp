/*
 * Supplies two templates, each wrapping a function that makes a new object whenever it is run. The
 * level button's function hands its picture, number label and stars to a MapInf, and a press ends
 * in that component's PlayLevel. The page's function makes only an empty object with a PageGrid,
 * which positions whatever buttons are put under it.
 */
#include "game/scene/LevelButtons.h"

#include "engine/core/Engine.h"
#include "engine/fx/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/levels/Map.h"
#include "game/levels/MapInf.h"
#include "game/scene/GameSprites.h"
#include "game/scene/PageGrid.h"
#include "game/scene/UiKit.h"

#include <string>

using namespace engine;

Template LevelButtonTemplate(const GameSprites& s) {
    // The template runs long after the scene is built: it keeps its own copies of the sprites.
    const Sprite star = s.Get("star"), locked = s.Get("level_locked"), open = s.Get("level_open"),
                 won = s.Get("level_won");
    return Template{
        "Level", [=](Engine& e) {
            Object* root = e.CreateObject("Level");
            auto* face = root->AddComponent<UiImage>();
            face->size = {200, 200};
            auto* button = root->AddComponent<Button>();
            button->size = {200, 200};
            auto* info = root->AddComponent<MapInf>();
            // A locked level only clicks, and its button shakes as it does.
            auto* shake = root->AddComponent<Animation>();
            // The swings shrink from 9 through -8, 6 and -3 and finish at 0, so the button ends
            // upright after 0.32.
            shake->AddClip(
                {"Shake",
                 {{AnimatedProperty::Rotation,
                   {{0, 0}, {0.05f, 9}, {0.12f, -8}, {0.19f, 6}, {0.26f, -3}, {0.32f, 0}},
                   true}},
                 false});
            button->AddListener(ui::Call(info, [](MapInf& m) {
                // Level is tested before Locked is read, because a button may not have a level
                // yet. PlayLevel is called for locked levels too, so how they respond is decided
                // there and not here.
                if (m.Level && m.Level->Locked)
                    if (auto* anim = m.GetComponent<Animation>()) anim->Play("Shake");
                m.PlayLevel();
            }));
            info->LevelField = face;
            info->NumberField = ui::Label(e, root, "Number", "", {0, 40}, {180, 80}, 58);
            // The stars sit at x = -60, 0 and 60; at 54 wide they leave gaps of 6. MapInf is given
            // the owning objects, not the image components.
            for (int i = 0; i < 3; ++i)
                info->Stars[static_cast<std::size_t>(i)] =
                    &ui::Image(e, root, "Star" + std::to_string(i + 1), star,
                               {-60.0f + 60.0f * static_cast<float>(i), -70}, {54, 54})
                         ->Owner();
            info->SpriteLevelLocked = locked;
            info->SpriteLevelOpen = open;
            info->SpriteLevelWin = won;
            return root;
        }};
}

Template PageTemplate() {
    return Template{"Page", [](Engine& e) {
                        Object* page = e.CreateObject("Page");
                        auto* grid = page->AddComponent<PageGrid>();
                        // Four cells of 225 make a page 900 wide. The 200-unit buttons are then 25
                        // apart across and 10 apart down.
                        grid->columns = 4;
                        grid->cell = {225, 210};
                        return page;
                    }};
}

// The win and the game-over window: the level's numbers, the score counted up, the stars.

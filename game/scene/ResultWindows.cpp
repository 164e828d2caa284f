/*
 * Fills a window with the labels, stars and buttons of a level's result and hands them to a
 * MenuWin placed on that same window. The MenuWin works through the fields set here, and the
 * restart and next buttons call back into it, while the home button goes to GodScript instead.
 */
#include "game/scene/ResultWindows.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/levels/GodScript.h"
#include "game/levels/MenuWin.h"
#include "game/scene/GameSprites.h"
#include "game/scene/UiKit.h"

#include <string>

using namespace engine;

// `win` must match the window's height as well as its purpose: the start scene makes them 1200 and
// 1100 high, so the home button's top edge, at -630 or -580, ends 30 below the panel either way.
void BuildResultWindow(Engine& e, const GameSprites& s, Object* window, bool win) {
    auto* result = window->AddComponent<MenuWin>();
    // It opens at time-out, under a finger that may still be playing.
    window->AddComponent<PressGuard>();
    const Color caption = ui::kAccent;
    auto row = [&](const char* name, const char* term, float y) {
        ui::Label(e, window, std::string(name) + "Caption", term, {-180, y}, {380, 80}, 52,
                  caption);
        // Only the value label is returned, for MenuWin to fill. It spans x 10 to 390 and the
        // caption -370 to 10, so the two meet without overlapping.
        return ui::Label(e, window, name, "", {200, y}, {380, 90}, 64);
    };
    result->LevelNumberField = row("LevelNumber", "Result/Level", 240);
    result->TargetScoreField = row("TargetScore", "Result/Target", 140);
    result->BestScoreField = row("BestScore", "Result/Best", 40);
    ui::Label(e, window, "ScoreCaption", "Result/Score", {0, -70}, {600, 70}, 52, caption);
    result->CurrentScoreField =
        ui::Label(e, window, "CurrentScore", "", {0, -170}, {700, 130}, 110);
    if (win) {
        // Pointers to MenuWin's own fields, so the loop can set them by index: star 1 at x -190,
        // star 2 at 0, star 3 at 190. The game-over window leaves these fields and NextButton
        // unset.
        Ref<Object>* stars[] = {&result->star1Go, &result->star2Go, &result->star3Go};
        for (int i = 0; i < 3; ++i) {
            const float x = -190.0f + 190.0f * static_cast<float>(i);
            ui::Image(e, window, "StarSlot" + std::to_string(i + 1), s.Get("star_empty"), {x, 365},
                      {140, 140});
            // Made after its slot and at the same place, so that it covers the empty star.
            UiImage* star = ui::Image(e, window, "Star" + std::to_string(i + 1), s.Get("star"),
                                      {x, 365}, {140, 140});
            ui::MaterialisingStar(star->Owner());
            *stars[i] = &star->Owner();
        }
        ui::TextButton(e, s, window, "Restart", "Win/Restart", {-215, -420}, {400, 140},
                       ui::Call(result, [](MenuWin& m) { m.UiButtonRestart(); }));
        Button* next = ui::TextButton(e, s, window, "Next", "Win/Next", {215, -420}, {400, 140},
                                      ui::Call(result, [](MenuWin& m) { m.UiButtonNext(); }),
                                      {0.30f, 0.78f, 0.36f, 1});
        result->NextButton = &next->Owner();
    } else {
        ui::Label(e, window, "Hint", "GameOver/Hint", {0, 330}, {800, 120}, 44);
        ui::TextButton(e, s, window, "Restart", "GameOver/TryAgain", {0, -380}, {480, 150},
                       ui::Call(result, [](MenuWin& m) { m.UiButtonRestart(); }),
                       {0.30f, 0.78f, 0.36f, 1});
    }
    // Below the panel: back to the level pages, as the pause window's exit does.
    ui::IconButton(e, s, window, "Levels", "icon_home", {0, win ? -690.0f : -640.0f}, 120, [] {
        // Looked up at the press, not captured while building; without a controller the press does
        // nothing.
        if (GodScript* god = GodScript::Instance.Get()) god->StopLevel();
    });
}

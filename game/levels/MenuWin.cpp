// The result window: fills in the level's numbers and counts a won run's score up with its stars.
#include "game/levels/MenuWin.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundBase.h"
#include "game/levels/GodScript.h"
#include "game/levels/Map.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {
void SetActive(const engine::Ref<engine::Object>& o, bool active) {
    if (engine::Object* object = o.Get()) object->SetActive(active);
}
void Show(const engine::Ref<engine::Text>& field, int value) {
    if (engine::Text* text = field.Get()) text->SetText(std::to_string(value));
}
// Entry `index` of a clip list of the sound player, unlimited; a short list is logged.
template <class List> void PlayEntry(const List& list, std::size_t index, const char* slot) {
    SoundBase* sound = SoundBase::Instance.Get();
    if (!sound) return;
    if (index < list.size())
        sound->PlayOneShot(list[index], false);
    else
        engine::Log::Warning(std::string("MenuWin: the sound slot ") + slot + " has no entry " +
                             std::to_string(index));
}
} // namespace

void MenuWin::SetUpWinWindow(int currentScore, int currentStars, Map* level, Map* nextLevel,
                             bool isWin) {
    _currentLevel = level;
    _nextLevel = nextLevel;
    SetActive(star1Go, false);
    SetActive(star2Go, false);
    SetActive(star3Go, false);
    if (isWin) SetActive(NextButton, nextLevel != nullptr);
    if (level) {
        Show(LevelNumberField, level->Level);
        Show(BestScoreField, level->HightScore);
        Show(TargetScoreField, level->TargetScore);
    }
    if (currentStars != 0 && isWin) {
        // A window set up again starts a fresh count.
        StopAllRoutines();
        StartRoutine(MenuCompleteScoring(currentScore, currentStars));
    } else {
        StopAllRoutines();
        Show(CurrentScoreField, currentScore);
    }
    if (!isWin)
        if (SoundBase* sound = SoundBase::Instance.Get()) PlayEntry(sound->gameOver, 0, "gameOver");
}

engine::Routine MenuWin::MenuCompleteScoring(int currentScore, int currentStars) {
    co_await engine::WaitForSeconds{0.1f};
    Show(CurrentScoreField, 0);
    const int oneStep = currentScore / 20;
    const float timeWait = std::max(static_cast<float>(currentStars) * 0.4f, 0.5f) / 20.0f;
    int valueToShowStar1 = 0, valueToShowStar2 = 0, valueToShowStar3 = 0;
    switch (currentStars) {
    case 3:
        valueToShowStar1 = currentScore / 3 - oneStep;
        // Twice a score near the largest int does not fit in an int.
        valueToShowStar2 =
            static_cast<int>((2 * static_cast<std::int64_t>(currentScore)) / 3 - oneStep);
        valueToShowStar3 = currentScore - 2 * oneStep;
        break;
    case 2:
        valueToShowStar1 = currentScore / 2 - oneStep;
        valueToShowStar2 = currentScore - 2 * oneStep;
        break;
    case 1:
        valueToShowStar1 = currentScore - 2 * oneStep;
        break;
    default:
        break;
    }
    co_await engine::WaitForSeconds{0.1f};
    if (SoundBase* sound = SoundBase::Instance.Get()) PlayEntry(sound->complete, 0, "complete");
    bool star1 = false, star2 = false, star3 = false;
    co_await engine::WaitForSeconds{0.1f};
    // A score under 20 gives a step of 0: count by 1 so that the count still ends.
    const int step = std::max(oneStep, 1);
    // Counted wide: the step past a score near the largest int would not fit in an int.
    for (std::int64_t i = 0;; i += step) {
        if (i > currentScore) {
            Show(CurrentScoreField, currentScore);
            co_return;
        }
        Show(CurrentScoreField, static_cast<int>(i));
        SoundBase* sound = SoundBase::Instance.Get();
        if (!star1 && currentStars >= 1 && i >= valueToShowStar1) {
            if (sound) PlayEntry(sound->star, 0, "star");
            SetActive(star1Go, true);
            star1 = true;
        } else if (!star2 && currentStars >= 2 && i >= valueToShowStar2) {
            if (sound) PlayEntry(sound->star, 1, "star");
            SetActive(star2Go, true);
            star2 = true;
        } else if (!star3 && currentStars >= 3 && i >= valueToShowStar3) {
            if (sound) PlayEntry(sound->star, 2, "star");
            SetActive(star3Go, true);
            star3 = true;
        }
        co_await engine::WaitForSeconds{timeWait};
    }
}

void MenuWin::UiButtonRestart() {
    if (GodScript* god = GodScript::Instance.Get()) god->PlayLevel(_currentLevel, true);
}

void MenuWin::UiButtonNext() {
    if (!_nextLevel) return; // the last level, or game over: there is no next level to start
    if (GodScript* god = GodScript::Instance.Get()) god->PlayLevel(_nextLevel, true);
}

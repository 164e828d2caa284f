#pragma once
// The result window (win or game over): the level's numbers, the score counted up, the stars.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

class Map;
namespace engine {
class Text;
} // namespace engine

class MenuWin : public engine::Component {
public:
    engine::Ref<engine::Text> LevelNumberField;  // optional
    engine::Ref<engine::Text> BestScoreField;    // optional
    engine::Ref<engine::Text> CurrentScoreField; // required on the win window
    engine::Ref<engine::Text> TargetScoreField;  // optional
    engine::Ref<engine::Object> star1Go;         // optional on the game-over window
    engine::Ref<engine::Object> star2Go;         // optional on the game-over window
    engine::Ref<engine::Object> star3Go;         // optional on the game-over window
    engine::Ref<engine::Object> NextButton;      // optional: hidden while there is no next level

    /// Called by the board right after it has switched the window on. On a win the score is
    /// counted up and the stars pop in; otherwise the score shows at once. `nextLevel` is
    /// nullptr on game over and after the last level.
    void SetUpWinWindow(int currentScore, int currentStars, Map* level, Map* nextLevel, bool isWin);
    void UiButtonRestart();
    /// Does nothing when there is no next level.
    void UiButtonNext();

    Map* CurrentLevel() const { return _currentLevel; }
    Map* NextLevel() const { return _nextLevel; }

private:
    engine::Routine MenuCompleteScoring(int currentScore, int currentStars);

    Map* _currentLevel = nullptr;
    Map* _nextLevel = nullptr;
};

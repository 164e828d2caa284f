#pragma once
// The board: the 7 x 7 grid of a level, the chain the player draws, its resolution and refill,
// and the level's clock.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "game/board/boosterItemTypes.h"

#include <array>
#include <vector>

class Fruit;
class Map;
namespace engine {
class Animation;
class Text;
class UiImage;
} // namespace engine

class GlimmetScript : public engine::Component {
public:
    static engine::Ref<GlimmetScript> Instance;

    engine::Ref<engine::UiImage> GameBackGround;
    std::vector<engine::Sprite> BackGroundSprite;
    engine::Ref<engine::Text> ScoreCurrent;
    engine::Ref<engine::Text> LevelCurrent;
    engine::Ref<engine::Text> ScoreGoal;
    engine::Ref<engine::Text> ItemsCount;
    engine::Ref<engine::UiImage> TimeBar;
    engine::Ref<engine::Object> ParentOfFruits;
    engine::Ref<engine::Object> ParentOfTempEffects;
    engine::Ref<engine::Object> PauseUI;
    engine::Ref<engine::Object> Star1;
    engine::Ref<engine::Object> Star2;
    engine::Ref<engine::Object> Star3;
    engine::Ref<engine::Object> Tutorial;
    std::vector<engine::Ref<engine::Animation>> Gratz; // bomb, stripe, cross booster
    engine::Template FruitsPrefab;
    std::vector<engine::Sprite> FruiteSprites; // by ColorId - 1
    std::vector<engine::Color> FruiteColors;   // by ColorId - 1
    engine::Template PrefabIce;
    engine::Template PrefabBomb;
    engine::Template PrefabStripe;
    engine::Template PrefabCross;
    std::vector<engine::Template> ScoreEffects; // -5, 10, 20, 100, 200, 300
    engine::Template LinePrefab;
    std::vector<engine::Ref<Fruit>> ListOfSelectedFruits;

    GlimmetScript();

    void StartLevel(Map* newLevel);
    void AddScore(int score);
    void SpawnScoreEffect(Fruit* curFruit, int tempScore);
    void Pause(bool pause);
    void Restart();
    void ExitGame();

    // Read-only views for the scene, tests and tools.
    int CurrentScore() const { return _currentScore; }
    int CurrentStars() const { return _currentStars; }
    int DeltaScore() const { return _deltaScore; }
    float Countdown() const { return _countdown; }
    bool LevelStarted() const { return _levelStarted; }
    bool IsPaused() const { return _isPause; }
    Map* CurrentLevel() const { return _currentLevel; }
    const std::vector<engine::Ref<engine::Object>>& ConnectorLines() const { return Lines; }
    const std::array<float, 7>& ColumnPositions() const { return _localposx; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;
    /// Losing the focus or being paused by the system during play pauses as the back key does.
    void OnFocus(bool hasFocus) override;
    void OnPause(bool paused) override;

private:
    friend class GlimmetScriptProbe; // tests drive the private steps the frame loop calls

    // Level start and the grid.
    void FillGameField(bool fullRenew);
    void CreateFruit(int colorIndex, boosterItemTypes Type, int x, int y,
                     engine::Vec3 localPositionInWorld);
    void AddItemEffect(int c, boosterItemTypes itemType);
    void SpawnEffect(Fruit* curFruit);
    void SpawnExplodeCore(Fruit* curFruit, const engine::Template& prefabToSpawn,
                          engine::Object* transformToSpawnParent, float angle);
    void DestroyAllItems();
    void DestroyLines();
    /// Draws a column, then a row, until the item there qualifies; nullptr when none does.
    Fruit* DrawCell(bool (*qualifies)(const Fruit*));
    friend class Fruit;

    // The chain.
    void CheckTouch(engine::Vec3 pos);
    bool distanceCheck(Fruit* obj, Fruit* selected) const;
    void LineSpawn(Fruit* obj1, Fruit* obj2);
    float rotationz(Fruit* obj, Fruit* selected) const;

    // Resolution.
    void DestroyTouchedItems(std::vector<engine::Ref<Fruit>> ListOfSelectedItems);
    void AddBooster(int itemsCount);
    void DeleteFromMapAndReSpawn();
    Fruit* GetUpperItem(int curX, int curY) const;

    // Frame loop.
    void StartTimer();
    engine::Routine startDelay();
    void TimeCountdown();
    void CheckStars();
    /// Lets go of the chain being drawn: no lines, nothing selected, nothing scored.
    void DropChain();

    std::vector<engine::Ref<engine::Object>> Lines;
    Map* _currentLevel = nullptr;
    bool _levelStarted = false;
    bool _isPause = false;
    float _countdown = 0;
    int _currentScore = 0;
    int _deltaScore = 0;
    int _currentStars = 0;
    bool _isHold = false;
    bool _isLineStarted = false;
    engine::Ref<Fruit> _fruitFirstSelected;
    std::array<float, 7> _localposx;
};

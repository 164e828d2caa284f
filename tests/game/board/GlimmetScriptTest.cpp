/*
 * Starts levels on a board and checks what the player would find: full columns, specials, labels,
 * background, resting places and collision layers. Tests change the fixture's level first and then
 * call StartLevel, which reads it. Fruit::FruitMap is the grid they share with the board, and At
 * reads items by column and row. Destroyed objects leave with the next Step, so tests about
 * removal step once before they look; falling needs about a second of steps.
 */
#include "BoardFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include <map>
#include <set>

using boosterItemTypes::Bomb, boosterItemTypes::Cross, boosterItemTypes::Freeze,
    boosterItemTypes::None;

namespace {

TEST_F(BoardTest, StartFillsEveryCellAndPlacesTheSpecialsOnDistinctCells) {
    // Freeze counts ice, Power1 bombs, Power2 stripes of either direction and Power3 crosses. Six
    // specials on 49 cells leave the 43 ordinary items expected below; two specials on one cell
    // would leave more.
    level.Freeze = 3, level.Power1 = 1, level.Power2 = 2, level.Power3 = 0;
    board->StartLevel(&level);
    std::map<boosterItemTypes, int> kinds;
    std::set<int> colours;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) {
            Fruit* f = At(x, y);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->X, x);
            EXPECT_EQ(f->Y, y);
            ++kinds[f->ItemType];
            colours.insert(f->ColorId);
        }
    EXPECT_EQ(kinds[Freeze], 3);
    EXPECT_EQ(kinds[Bomb], 1);
    EXPECT_EQ(kinds[boosterItemTypes::StripeHorizontal] + kinds[boosterItemTypes::StripeVertical],
              2);
    EXPECT_EQ(kinds[Cross], 0);
    EXPECT_EQ(kinds[None], 43);
    for (int c : colours)
        EXPECT_TRUE(c >= 1 && c <= 5) << c;

    EXPECT_EQ(board->LevelCurrent->GetText(), "2");
    EXPECT_EQ(board->ScoreGoal->GetText(), "1500");
    EXPECT_EQ(board->ScoreCurrent->GetText(), "0");
    EXPECT_EQ(board->ItemsCount->GetText(), "0");
    EXPECT_FLOAT_EQ(board->TimeBar->fillAmount, 1.0f);
    EXPECT_TRUE(board->ConnectorLines().empty());
}

TEST_F(BoardTest, MoreSpecialsThanCellsEndsWithEveryCellSpecial) {
    // Eleven more than the board has cells: StartLevel has to return once the 49 are used up.
    level.Freeze = 60;
    board->StartLevel(&level);
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
            EXPECT_EQ(At(x, y)->ItemType, Freeze);
}

TEST_F(BoardTest, BackgroundFollowsTheLevelNumber) {
    engine::Object* bg = engine.CreateObject("bg");
    board->GameBackGround = bg->AddComponent<engine::UiImage>();
    board->BackGroundSprite.clear();
    for (const char* name : {"b0", "b1", "b2"})
        board->BackGroundSprite.push_back(engine::Sprite{.name = name});
    // The rows fit (level / 5) % 3 with three sprites: level 9 gives 1, level 15 gives 3 % 3 = 0
    // and level 500 gives 100 % 3 = 1.
    const std::pair<int, const char*> cases[] = {{1, "b0"},  {4, "b0"},  {5, "b1"},  {9, "b1"},
                                                 {10, "b2"}, {15, "b0"}, {500, "b1"}};
    for (auto [number, expected] : cases) {
        level.Level = number;
        board->StartLevel(&level);
        EXPECT_EQ(board->GameBackGround->sprite.name, expected) << "level " << number;
    }
}

TEST_F(BoardTest, RestartDestroysTheOldItemsAndLines) {
    Start();
    PaintCheckerboard();
    // A shared colour outside the usual 1 to 5 makes these two a matching pair, so the second
    // touch draws one line.
    At(0, 0)->ColorId = At(0, 1)->ColorId = 6;
    Touch(At(0, 0));
    Touch(At(0, 1));
    ASSERT_EQ(board->ConnectorLines().size(), 1u);
    // Ref turns false once its object is gone, so these can be tested after the items are
    // destroyed; plain pointers could not.
    std::vector<engine::Ref<Fruit>> old;
    for (int x = 0; x < 7; ++x)
        old.emplace_back(At(x, 0));
    board->StartLevel(&level);
    EXPECT_TRUE(board->ListOfSelectedFruits.empty());
    // The selection is empty at once, but the old items and lines need this step to disappear.
    Step();
    for (auto& f : old)
        EXPECT_FALSE(f);
    EXPECT_TRUE(board->ConnectorLines().empty());
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
            EXPECT_TRUE(Fruit::FruitMap[x][y]);
}

TEST_F(BoardTest, ItemsComeToRestInTheirOwnCells) {
    board->StartLevel(&level);
    Step(60); // one second of game time
    const auto& columns = board->ColumnPositions();
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) {
            const engine::Vec3 p = At(x, y)->Owner().LocalPosition();
            EXPECT_NEAR(p.x, columns[static_cast<std::size_t>(x)], 0.02f) << x << "," << y;
            EXPECT_NEAR(p.y, BoardLayout::RestLocalY(y), 0.05f) << x << "," << y;
        }
}

TEST_F(BoardTest, ColumnsStackWithoutPairsAcrossColumns) {
    // Neighbouring columns are a few hundredths apart: close enough for the physics to test
    // each item against those of the neighbouring columns beside it, which never touch it.
    board->StartLevel(&level);
    Step(60);
    // Reads the layer from the item's own collider, so the checks follow whatever layers the board
    // handed out.
    auto layer = [&](int x, int y) {
        return At(x, y)->Owner().GetComponent<engine::Collider2D>()->Layer();
    };
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 7; ++y) {
            // A column shares one layer, so its items still stack on each other while the next
            // column's layer is ignored.
            EXPECT_EQ(layer(x, y), layer(x, 0)) << x << "," << y;
            EXPECT_NEAR(At(x, y)->Owner().LocalPosition().y, BoardLayout::RestLocalY(y), 0.05f);
        }
        EXPECT_TRUE(physics.LayersCollide(layer(x, 0), 0)) << x; // the floor and walls
        if (x > 0) {
            EXPECT_FALSE(physics.LayersCollide(layer(x - 1, 0), layer(x, 0))) << x;
        }
    }

    // Let neighbouring columns meet and the pairs beside each item come back: at least one for
    // each of the six gaps in every row.
    const int apart = physics.ContactCount();
    for (int x = 1; x < 7; ++x)
        physics.SetLayersCollide(layer(x - 1, 0), layer(x, 0), true);
    // The contacts are counted anew in a step, so the changed layer pairs show only after it. Six
    // gaps in seven rows make 42 more.
    Step();
    EXPECT_GE(physics.ContactCount(), apart + 6 * 7);
}

TEST_F(BoardTest, ARefillFillsOnlyEmptyCells) {
    Start();
    engine::Ref<Fruit> kept = At(2, 2);
    // Takes the item with the highest y in its column, so no other item has to move. The cell
    // reads as empty after the step.
    At(3, 6)->Owner().Destroy();
    Step();
    ASSERT_FALSE(Fruit::FruitMap[3][6]);
    GlimmetScriptProbe::Refill(*board);
    EXPECT_TRUE(Fruit::FruitMap[3][6]);
    // The same object, not just some item: a refill must leave occupied cells alone.
    EXPECT_EQ(Fruit::FruitMap[2][2], kept);
    EXPECT_EQ(At(3, 6)->X, 3);
    EXPECT_EQ(At(3, 6)->Y, 6);
}

} // namespace

namespace {

TEST_F(BoardTest, ALevelWithTooFewColoursStillFillsTheBoard) {
    // Two colours are too few for a level. The ids are still checked against 1 to 5, not against
    // this list, and the shortage is logged.
    level.Fruits = {4, 5};
    engine::LogCapture log;
    board->StartLevel(&level);
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) {
            const int c = At(x, y)->ColorId;
            EXPECT_TRUE(c >= 1 && c <= 5) << c;
        }
    EXPECT_TRUE(log.Contains("has only 2 colours"));
}

} // namespace

#include "BoardFixture.h"
#include "engine/ui/Text.h"

namespace {

class ChainTest : public BoardTest {
protected:
    void SetUp() override {
        Start();
        PaintCheckerboard();
        GlimmetScriptProbe::StartPress(*board);
    }
    std::vector<Fruit*> Chain() const {
        std::vector<Fruit*> out;
        for (const auto& f : board->ListOfSelectedFruits)
            out.push_back(f.Get());
        return out;
    }
};

TEST_F(ChainTest, AStraightChainDownAColumnHasTwoVerticalLines) {
    for (int y : {6, 5, 4})
        At(2, y)->ColorId = 6;
    std::vector<std::string> counts;
    NewSounds();
    for (int y : {6, 5, 4}) {
        Touch(At(2, y));
        counts.push_back(board->ItemsCount->GetText());
        Step(10); // the limiter lets one more select sound through every 0.1 s
    }
    EXPECT_EQ(Count(NewSounds(), "SelectItem"), 3);
    EXPECT_EQ(counts, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Chain(), (std::vector<Fruit*>{At(2, 6), At(2, 5), At(2, 4)}));
    ASSERT_EQ(board->ConnectorLines().size(), 2u);
    for (const auto& line : board->ConnectorLines())
        EXPECT_FLOAT_EQ(line->Rotation(), 0.0f);
    for (Fruit* f : Chain())
        EXPECT_TRUE(f->IsSelected());
}

TEST_F(ChainTest, DiagonalStepsCountSkipsAndOtherColoursDoNot) {
    At(1, 1)->ColorId = At(2, 2)->ColorId = At(4, 2)->ColorId = At(3, 3)->ColorId = 6;
    Touch(At(1, 1));
    Touch(At(2, 2)); // diagonal, up and to the right
    Touch(At(4, 2)); // skips a cell
    Touch(At(3, 2)); // a neighbour of another colour
    Touch(At(3, 3)); // diagonal again
    EXPECT_EQ(Chain(), (std::vector<Fruit*>{At(1, 1), At(2, 2), At(3, 3)}));
    ASSERT_EQ(board->ConnectorLines().size(), 2u);
    EXPECT_FLOAT_EQ(board->ConnectorLines()[0]->Rotation(), -45.0f);
}

TEST_F(ChainTest, SteppingBackUnwindsAndAnOlderItemMovesTheAnchor) {
    for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 0}})
        At(x, y)->ColorId = 6;
    for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {2, 1}, {1, 1}})
        Touch(At(x, y));
    ASSERT_EQ(Chain().size(), 4u);
    Touch(At(2, 1)); // back onto the second-to-last: the last goes
    EXPECT_EQ(Chain().size(), 3u);
    EXPECT_FALSE(At(1, 1)->IsSelected());
    EXPECT_EQ(board->ConnectorLines().size(), 2u);
    Touch(At(1, 1));
    Touch(At(1, 0)); // an older item: the anchor moves there, nothing is removed
    EXPECT_EQ(Chain().size(), 4u);
    Touch(At(0, 0)); // its line starts at the new anchor (same row: 90 degrees)
    EXPECT_EQ(Chain().back(), At(0, 0));
    EXPECT_FLOAT_EQ(board->ConnectorLines().back()->Rotation(), 90.0f);
    while (Chain().size() > 1)
        Touch(Chain()[Chain().size() - 2]);
    EXPECT_EQ(Chain(), (std::vector<Fruit*>{At(1, 0)}));
    EXPECT_TRUE(At(1, 0)->IsSelected());
    EXPECT_EQ(board->ConnectorLines().size(), 0u);
}

} // namespace

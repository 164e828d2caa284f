/*
 * Gives a page some child buttons, arranges them once and compares their local positions with a
 * table. Each case gets an engine of its own, so no page or button carries over to the next.
 */
#include "game/scene/PageGrid.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Vec2;

TEST(PageGrid, ButtonsFillRowsLeftToRightTopToBottomAroundThePagesCentre) {
    struct Case {
        const char* what;
        int columns, buttons;
        std::vector<Vec2> expected;
    };
    // Cells lie 230 apart in both directions. Four columns put the first at -1.5 * 230 = -345, and
    // six buttons in them make two rows, at 115 and -115. The short row keeps the columns of a
    // full one.
    const Case cases[] = {
        {"a lone button takes the first cell of a full-width row", 4, 1, {{-345, 0}}},
        {"a full row", 3, 3, {{-230, 0}, {0, 0}, {230, 0}}},
        {"a short last row starts at the left",
         4,
         6,
         {{-345, 115}, {-115, 115}, {115, 115}, {345, 115}, {-345, -115}, {-115, -115}}},
        {"one column", 1, 3, {{0, 230}, {0, 0}, {0, -230}}},
    };
    for (const Case& c : cases) {
        engine::Engine engine;
        engine::Object* page = engine.CreateObject("page");
        auto* grid = page->AddComponent<PageGrid>();
        grid->columns = c.columns;
        std::vector<engine::Object*> buttons;
        for (int i = 0; i < c.buttons; ++i)
            buttons.push_back(engine.CreateObject("button", page));
        grid->Arrange();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto at = buttons[i]->LocalPosition();
            EXPECT_FLOAT_EQ(at.x, c.expected[i].x) << c.what << ", button " << i;
            EXPECT_FLOAT_EQ(at.y, c.expected[i].y) << c.what << ", button " << i;
        }
    }
}

} // namespace

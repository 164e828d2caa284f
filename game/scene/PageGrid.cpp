/*
 * Spreads a page's children over a centred grid and keeps the page number label current, both
 * redone on every frame.
 */
#include "game/scene/PageGrid.h"

#include "engine/core/Object.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "game/levels/GodScript.h"
#include "platform/localization/LocalizationManager.h"

#include <string>

// The grid is centred on the owner's origin; a short last row stays left-aligned. With 20
// children, 4 columns and 230-unit cells there are 5 rows, and child 0 lands at (-345, 460).
// `columns` must not be zero.
void PageGrid::Arrange() {
    const auto& children = Owner().Children();
    const int count = static_cast<int>(children.size());
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const int c = i % columns, r = i / columns;
        const float x = (static_cast<float>(c) - (columns - 1) * 0.5f) * cell.x;
        const float y = ((rows - 1) * 0.5f - static_cast<float>(r)) * cell.y;
        children[static_cast<std::size_t>(i)]->SetLocalPosition({x, y, 0});
    }
}

void PageIndicator::OnFrame() {
    GodScript* god = GodScript::Instance.Get();
    auto* text = GetComponent<engine::Text>();
    if (!god || !text) return;
    text->SetText(engine::FillPattern(
        platform::LocalizationManager::Translate("Levels/Page"),
        {std::to_string(god->CurrentPage()), std::to_string(god->PageCount())}));
}

#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

/// Lays its children out in rows of `columns`, left to right and top to bottom (a page of level
/// buttons: the buttons are placed at the page's origin and the page arranges them).
class PageGrid : public engine::Component {
public:
    int columns = 4;
    engine::Vec2 cell{230, 230};

    void Arrange();

protected:
    void OnEnable() override { Arrange(); }
    void OnFrame() override { Arrange(); }
};

/// Shows "Page N / M" of the menu controller's level pages.
class PageIndicator : public engine::Component {
protected:
    void OnFrame() override;
};

#pragma once
// The level pages' templates: a page that lays out its buttons, and a level button.
#include "engine/core/Template.h"

class GameSprites;

/// A level button: picture, number, three star markers, and a MapInf that its press asks to play.
engine::Template LevelButtonTemplate(const GameSprites& sprites);
/// A page of level buttons in a grid of four columns.
engine::Template PageTemplate();

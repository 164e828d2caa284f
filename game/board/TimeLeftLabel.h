#pragma once
// The time left of the level beside the time bar, as a clock shows it: whole seconds rounded up,
// in minutes and seconds ("1:03", "17:39"). A clock reads the same in every language, needs no
// unit word, and is never wider than five characters, whatever the level.
#include "engine/core/Component.h"

#include <string>

class TimeLeftLabel : public engine::Component {
public:
    /// "m:ss" for a number of whole seconds (negative counts as 0).
    static std::string Clock(int seconds);

protected:
    void OnFrame() override;

private:
    int _shown = -1;
};

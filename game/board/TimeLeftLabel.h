#pragma once
// The seconds left of the level, whole and rounded up, beside the time bar ("61 s").
#include "engine/core/Component.h"

#include <string>

class TimeLeftLabel : public engine::Component {
public:
    /// The localized unit's pattern; "{0}" stands for the number.
    static constexpr const char* kTerm = "Panel/Seconds";

protected:
    void OnFrame() override;

private:
    int _shown = -1;
    std::string _language;
};

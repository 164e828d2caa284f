#pragma once
// Sits on the privacy panel: showing or hiding the panel refreshes the ads manager's notice.
#include "engine/core/Component.h"

class UpdatePrivacyUI : public engine::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

#pragma once
#include "engine/core/Component.h"

/// Resets a star's disintegration look whenever the star is shown or hidden, so that it
/// appears from fully disintegrated with a fresh pattern.
class StarUi : public engine::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

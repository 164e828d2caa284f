#pragma once
// The disintegration look for a UiImage on the same object: the image drawn as fragments by
// `amount` (0 whole, 1 gone). With `settleSeconds` > 0 the amount falls to 0 by itself at that
// pace, so that an image reset to 1 materialises.
#include "engine/core/Component.h"
#include "engine/render/Fragments.h"

namespace engine {

class DisintegrateImage : public Component {
public:
    float amount = 0;
    float seed = 0.5f;
    int grid = 6;
    float drift = 0.6f;
    float settleSeconds = 0;

    FragmentLook Look() const { return {amount, seed, grid, drift}; }

protected:
    void OnFrame() override;
};

} // namespace engine

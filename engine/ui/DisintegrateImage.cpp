/*
 * Lowers amount linearly and stops at 0: with settleSeconds 2, a full 1 takes two seconds.
 */
#include "engine/ui/DisintegrateImage.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

void DisintegrateImage::OnFrame() {
    if (settleSeconds > 0 && amount > 0)
        amount = std::max(0.0f, amount - Time::DeltaTime() / settleSeconds);
}

} // namespace engine

#include "engine/backend/LoopTiming.h"

#include <algorithm>

namespace engine {

namespace {
// Frames in a row that draw nothing new before the loop waits for events instead (half a
// second at 60 frames per second).
constexpr int kStillFramesBeforeWaiting = 30;
} // namespace

LoopTiming::LoopTiming(double fixedStep, bool waitWhenStill, double maxFrameStep)
    : _fixedStep(fixedStep), _waitWhenStill(waitWhenStill), _maxFrameStep(maxFrameStep) {}

double LoopTiming::Step(double measured, int targetRate) {
    double step = measured;
    if (_first) {
        step = 1.0 / (targetRate > 0 ? targetRate : 60);
        _first = false;
    }
    return _fixedStep > 0 ? _fixedStep : step;
}

LoopTiming::Wait LoopTiming::AfterFrame(bool still) {
    // Fixed steps: two runs of the same input draw the same frames, whatever the clock says.
    if (_fixedStep > 0) return Wait::None;
    _stillFrames = still ? _stillFrames + 1 : 0;
    if (!_waitWhenStill || _stillFrames < kStillFramesBeforeWaiting) return Wait::Paced;
    return Wait::ForEvent;
}

int LoopTiming::EventWaitMs() const {
    return std::max(1, int(_maxFrameStep * 1000));
}

} // namespace engine

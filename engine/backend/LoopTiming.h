#pragma once
// The window loop's decisions about time, apart from SDL and the clock: the step each frame
// takes and how the loop waits after it (WindowedRunner::Run carries them out).

namespace engine {

class LoopTiming {
public:
    enum class Wait {
        None,     ///< on to the next frame at once
        Paced,    ///< until the frame pacer's deadline
        ForEvent, ///< until an event comes, at most EventWaitMs()
    };

    /// fixedStep > 0: every frame steps that much and none waits. waitWhenStill: after a still
    /// half second, wait for events (see WindowConfig). maxFrameStep: the engine's longest step.
    LoopTiming(double fixedStep, bool waitWhenStill, double maxFrameStep);

    /// The step of the frame about to run, given the time measured since the previous one. The
    /// first frame, and the first after a pause, step one frame of the target rate (60 frames
    /// per second without one): what was measured then is no frame's time.
    double Step(double measured, int targetRate);
    /// The loop stopped stepping for a while (minimised).
    void Paused() { _first = true; }
    /// How to wait after a frame that drew nothing new (`still`) or a new picture.
    Wait AfterFrame(bool still);
    /// An event ended a wait for one: the picture may change again.
    void Woken() { _stillFrames = 0; }
    /// The longest wait for an event: the longest frame step, so that game time (routines'
    /// waits, timers) keeps up with the clock; at least 1.
    int EventWaitMs() const;

private:
    double _fixedStep;
    bool _waitWhenStill;
    double _maxFrameStep;
    bool _first = true;
    int _stillFrames = 0; // frames in a row that drew nothing new
};

} // namespace engine

#pragma once
// Waits out the rest of a frame without spinning: one sleep to the frame's deadline.
#include <cstdint>

namespace engine {

class FramePacer {
public:
    /// Frames per second to hold; 0 or less runs unpaced.
    void SetTargetRate(int framesPerSecond);
    int TargetRate() const { return _rate; }
    /// Marks the start of a frame and returns the seconds since the previous mark (0 at first).
    double BeginFrame() { return BeginFrameAt(NowSeconds()); }
    /// The same with the time given (NowSeconds' clock): the schedule without its clock.
    double BeginFrameAt(double now);
    /// When the next frame is due (NowSeconds' clock); negative when there is no schedule.
    double Deadline() const { return _deadline; }
    /// Sleeps until the next frame is due (no-op unpaced, or when already late).
    void WaitForNextFrame();

    /// Totals of the waits: wall seconds and CPU seconds of this thread spent in them.
    double WaitWallSeconds() const { return _waitWall; }
    double WaitCpuSeconds() const { return _waitCpu; }

    static double NowSeconds();
    static double ThreadCpuSeconds();

private:
    int _rate = 60;
    double _frameStart = -1;
    double _deadline = -1;
    double _waitWall = 0, _waitCpu = 0;
};

} // namespace engine

#pragma once
// Turns real time into fixed game steps: the window draws at the display's
// rate and runs engine steps of exactly 1/fps from an accumulator, so the game
// plays the same whatever the display does. A long stall (a dragged window, a
// debugger) is not made up for beyond a few steps.
namespace render {

class FramePacer {
public:
    explicit FramePacer(double step_seconds, int max_steps_per_frame = 6)
        : step_(step_seconds), max_steps_(max_steps_per_frame) {}

    // Adds the real seconds since the last call; returns how many steps to run now.
    int advance(double elapsed_seconds) {
        if (elapsed_seconds > 0) accumulator_ += elapsed_seconds;
        int steps = 0;
        while (accumulator_ >= step_ && steps < max_steps_) {
            accumulator_ -= step_;
            ++steps;
        }
        if (accumulator_ >= step_) accumulator_ = 0;  // behind by more than a frame's worth: let it go
        return steps;
    }
    // Forgets time not yet stepped (after a pause).
    void reset() { accumulator_ = 0; }

private:
    double step_;
    int max_steps_;
    double accumulator_ = 0;
};

// Holds the loop to one frame per period when nothing else does: no vsync, a
// vsync that does not really wait (a virtual display), or a display faster
// than the game steps. Each frame is due one period after the last one was;
// a frame that ran late moves the schedule on instead of rushing the next ones.
class FrameDeadline {
public:
    explicit FrameDeadline(double period_seconds) : period_(period_seconds) {}

    // Seconds to wait, at `now` (the work of the frame that started at
    // `frame_start` done, swap and GPU included), before the next frame starts;
    // 0 when it is already due.
    double wait(double frame_start, double now) {
        due_ = (started_ ? due_ : frame_start) + period_;
        started_ = true;
        if (due_ < now) due_ = now;  // late: no catching up
        return due_ - now;
    }
    // Starts the schedule over (after a pause).
    void reset() { started_ = false; }

private:
    double period_;
    double due_ = 0;
    bool started_ = false;
};

}  // namespace render

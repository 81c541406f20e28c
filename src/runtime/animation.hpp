#pragma once
// A unit's animation controller: named states, each with a length and looping
// or not, and events at set times of a state that call back into a behaviour
// (an archer's "hit" cycle shows the hand arrow, then shoots).
//
// Time: a state's time starts at 0 when it is played and grows by one frame in
// every animation phase, starting with the frame it was played in (a state
// played in a behaviour's update has 1/fps behind it after that frame). It is
// counted in frames, so it never drifts.
//
// Events: an event at time e fires once per cycle, on the frame at which the
// state's time reaches e (the first frame with time >= e); an event at 0 fires
// on the state's first frame and at every loop boundary. A frame that crosses
// several events, even over several cycles, fires every crossing in time order
// (equal times in the order the events were added). If an event plays another
// state, the old state's remaining crossings of that frame are dropped. A state
// that does not loop stops at its length and fires each of its events once.
//
// After each step the pose is written to the object's Look, if it has one:
// the state, its time in the cycle, the cycle's length and its event times.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/scene.hpp"

namespace platform {

class Look;

class Animator : public Stepper {
public:
    [[nodiscard]] Phase phase() const override { return Phase::animation; }
    void step(float dt) override;

    // Adds (or redefines) a state; the first state added is the one the
    // animator starts in. `length` in seconds.
    Animator& add_state(std::string name, double length, bool loop);
    // Calls `call` when the state's time reaches `time` (clamped to 0..length).
    // Returns false, adding nothing, when the state is unknown.
    bool add_event(std::string_view state, double time, std::function<void()> call);

    // Switches to the state and starts it from time 0. Playing the state that
    // is already playing keeps it running (no restart, no events fired again);
    // an unknown name is ignored. Returns whether the state exists.
    bool play(std::string_view name);

    [[nodiscard]] bool has_state(std::string_view name) const;
    [[nodiscard]] const std::string& state() const;  // empty before any state is added
    // Seconds into the current cycle: in [0, length) for a loop, up to length otherwise.
    [[nodiscard]] double state_time() const;
    // Whole cycles completed in the current state (a non-looping state counts 1 once it ends).
    [[nodiscard]] std::int64_t cycles() const;
    // A non-looping state has reached its length.
    [[nodiscard]] bool finished() const;

private:
    struct Event {
        double time;
        std::function<void()> call;
    };
    struct State {
        std::string name;
        double length;
        bool loop;
        std::vector<Event> events;  // by time; equal times in the order added
    };

    [[nodiscard]] State* find(std::string_view name);
    void fire_crossings(const State& s, double from, double to);
    // The earliest event time of the current state, counted from its play,
    // that lies after `to` (+infinity when none ever comes).
    [[nodiscard]] double next_event_after(const State& s, double to) const;
    // The playing state's pose into the unit's look, in an engine that draws
    // (the asking is write_pose(), the writing pose_look()).
    void write_pose();
    void pose_look();

    std::vector<State> states_;
    std::size_t current_ = 0;
    std::int64_t frames_ = 0;        // frames stepped in the current state
    // Seconds since the state was played: frames_ / fps, worked out once each
    // time frames_ changes (step() and play() set both) instead of at every read.
    double elapsed_ = 0.0;
    std::uint64_t generation_ = 0;  // counts plays, so an event that plays a state stops the old one
    // Frames before this time fire nothing, so they skip the search for
    // crossings. Worked out after each search that ran to its end; any play,
    // added state or added event makes it unknown (-infinity) again.
    double quiet_until_ = -std::numeric_limits<double>::infinity();
    std::uint64_t edits_ = 0;  // counts added states and events
    Look* look_ = nullptr;
    // The play whose cycle length and event times the Look holds; any other
    // value (a new play, an added event or state) writes them again.
    std::uint64_t look_generation_ = ~std::uint64_t{0};
};

}  // namespace platform

#include "runtime/animation.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/engine.hpp"
#include "runtime/look.hpp"

namespace platform {

namespace {

// Frame times are k / fps and event times come from data; this absorbs the
// rounding between the two so an event at 0.5 s fires on frame 30 at 60 fps.
constexpr double kTimeSlack = 1e-9;

// std::floor to the bit, cheaper on the per-frame path: below 2^52 a
// positive double's integer part fits an int64 and converts back exactly.
double floor_fast(double q) {
    return q > 0.0 && q < 4503599627370496.0 ? static_cast<double>(static_cast<std::int64_t>(q)) : std::floor(q);
}

}  // namespace

Animator& Animator::add_state(std::string name, double length, bool loop) {
    look_generation_ = ~std::uint64_t{0};
    quiet_until_ = -std::numeric_limits<double>::infinity();
    ++edits_;
    length = std::max(0.0, length);
    if (State* s = find(name)) {
        s->length = length;
        s->loop = loop;
        for (Event& e : s->events) e.time = std::clamp(e.time, 0.0, length);
        return *this;
    }
    states_.push_back({std::move(name), length, loop, {}});
    return *this;
}

bool Animator::add_event(std::string_view state, double time, std::function<void()> call) {
    State* s = find(state);
    if (!s) return false;
    look_generation_ = ~std::uint64_t{0};
    quiet_until_ = -std::numeric_limits<double>::infinity();
    ++edits_;
    time = std::clamp(time, 0.0, s->length);
    auto at = std::upper_bound(s->events.begin(), s->events.end(), time,
                               [](double t, const Event& e) { return t < e.time; });
    s->events.insert(at, Event{time, std::move(call)});
    return true;
}

Animator::State* Animator::find(std::string_view name) {
    for (State& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::has_state(std::string_view name) const {
    return std::any_of(states_.begin(), states_.end(), [&](const State& s) { return s.name == name; });
}

bool Animator::play(std::string_view name) {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name != name) continue;
        if (i != current_) {
            current_ = i;
            frames_ = 0;
            elapsed_ = 0.0;
            ++generation_;
            quiet_until_ = -std::numeric_limits<double>::infinity();
            write_pose();
        }
        return true;
    }
    return false;
}

const std::string& Animator::state() const {
    static const std::string none;
    return states_.empty() ? none : states_[current_].name;
}


double Animator::state_time() const {
    if (states_.empty()) return 0.0;
    const State& s = states_[current_];
    const double t = elapsed_;
    if (!s.loop || s.length <= 0.0) return std::min(t, s.length);
    const double cycle = floor_fast((t + kTimeSlack) / s.length);
    return std::max(0.0, t - cycle * s.length);
}

std::int64_t Animator::cycles() const {
    if (states_.empty()) return 0;
    const State& s = states_[current_];
    const double t = elapsed_;
    if (!s.loop || s.length <= 0.0) return t + kTimeSlack >= s.length ? 1 : 0;
    return static_cast<std::int64_t>(std::floor((t + kTimeSlack) / s.length));
}

bool Animator::finished() const {
    if (states_.empty()) return false;
    const State& s = states_[current_];
    return !s.loop && elapsed_ + kTimeSlack >= s.length;
}

void Animator::step(float) {
    if (states_.empty()) return;
    const double before = frames_ == 0 ? -1.0 : elapsed_;  // nothing has fired yet on the first frame
    ++frames_;
    elapsed_ = static_cast<double>(frames_) / engine().fps();
    if (const State& s = states_[current_]; !s.events.empty()) fire_crossings(s, before, elapsed_);
    write_pose();
}

void Animator::fire_crossings(const State& state, double from, double to) {
    if (state.events.empty()) return;
    // An event fires when from + slack < at <= to + slack. The frame before
    // ended at `from` and found nothing at or before quiet_until_ after it,
    // so below that this frame has nothing to fire either.
    if (to + kTimeSlack < quiet_until_) return;
    quiet_until_ = -std::numeric_limits<double>::infinity();
    const std::uint64_t edits = edits_;
    const std::size_t index = current_;
    const std::uint64_t generation = generation_;
    const bool loop = state.loop && state.length > 0.0;
    const double length = state.length;
    const std::size_t count = state.events.size();
    // Cycles whose events may lie in (from, to].
    const std::int64_t first = loop && from > 0.0 ? static_cast<std::int64_t>(std::floor(from / length)) : 0;
    const std::int64_t last = loop ? static_cast<std::int64_t>(std::floor((to + kTimeSlack) / length)) : 0;
    for (std::int64_t c = first; c <= last; ++c) {
        for (std::size_t i = 0; i < count; ++i) {
            // Look the state up again each time: a callback may add states.
            const Event& e = states_[index].events[i];
            const double at = static_cast<double>(c) * length + e.time;
            if (at <= from + kTimeSlack || at > to + kTimeSlack) continue;
            const std::function<void()> call = e.call;  // a copy: the callback may redefine the event list
            if (call) call();
            if (generation_ != generation || states_[index].events.size() != count) return;
        }
    }
    // After a callback added a state or an event the next frame searches again.
    if (edits_ == edits) quiet_until_ = next_event_after(states_[index], to);
}

double Animator::next_event_after(const State& state, double to) const {
    const bool loop = state.loop && state.length > 0.0;
    const double length = state.length;
    // The cycle the search above ended in, one before it (in case rounding put
    // its start past `to`) and the next one hold the earliest time to come;
    // each time is worked out exactly as the search works it out.
    const std::int64_t last = loop ? static_cast<std::int64_t>(std::floor((to + kTimeSlack) / length)) : 0;
    double next = std::numeric_limits<double>::infinity();
    for (std::int64_t c = std::max<std::int64_t>(0, last - 1); c <= (loop ? last + 1 : 0); ++c)
        for (const Event& e : state.events) {
            const double at = static_cast<double>(c) * length + e.time;
            if (at > to + kTimeSlack) next = std::min(next, at);
        }
    return next;
}

void Animator::write_pose() {
    // The pose is for the renderer alone: nobody poses what is never drawn.
    // Asked every frame of every unit, so the question stays small enough to
    // be folded into the caller.
    if (engine().drawn()) pose_look();
}

void Animator::pose_look() {
    if (!look_) look_ = object().get<Look>();
    if (!look_ || states_.empty()) return;
    look_->pose_time = static_cast<float>(state_time());
    // The state's name, length and events only change on a play or when a
    // state or event is added (each starts a new generation): copying them
    // into the Look, or even comparing the name, every frame was a measurable
    // part of a battle frame.
    if (look_generation_ == generation_) return;
    look_generation_ = generation_;
    const State& st = states_[current_];
    look_->pose = st.name;
    look_->pose_length = static_cast<float>(st.length);
    look_->pose_events.clear();
    for (const Event& e : st.events) look_->pose_events.push_back(static_cast<float>(e.time));
}

}  // namespace platform

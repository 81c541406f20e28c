/*
 * Folds the events queued since the last sample() into one state, which the getters report
 * unchanged until the next call.
 */
#include "runtime/input.hpp"

#include <algorithm>
#include <cctype>

namespace platform {

void Input::sample() {
    went_down_ = went_up_ = false;
    keys_.clear();
    bool held_at_start = held_;
    for (const Event& e : queue_) {
        switch (e.kind) {
            case Event::down:
                // A tap that goes down and up between two samples sets both flags, so neither edge
                // is lost.
                went_down_ = true;
                held_ = true;
                position_ = e.pos;
                break;
            case Event::move: position_ = e.pos; break;
            case Event::up:
                if (held_ || held_at_start) went_up_ = true;
                held_ = false;
                break;
            // The cast matters: toupper is undefined for a negative char other than EOF.
            case Event::key_press: keys_.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(e.key)))); break;
        }
    }
    queue_.clear();
}

bool Input::key_down(char key) const {
    if (keys_.empty()) return false;  // most frames: asked for several keys, none pressed
    const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    return std::find(keys_.begin(), keys_.end(), k) != keys_.end();
}

}  // namespace platform

#pragma once
// When a requested interstitial is really shown. The game asks for one at every
// result and every retry; a player who is learning the game, or who has just
// lost and tries again, should not sit through adverts at each step. The policy
// is the same for the window's house adverts and the driver's scripted ones, so
// the headless tests see what a player would.
//
// A request is refused when
// - the level it follows is one of the profile's first `free_levels`;
// - an interstitial was shown less than `gap_seconds` of game time before;
// - it is the retry of a defeat whose own interstitial was shown (the pair
//   defeat, retry never shows two in a row, whatever the gap).
// A refused request leaves no trace but the moment it came at (a retry after a
// refused defeat may still show).
#include <optional>

namespace platform {

// What the game was doing when it asked.
struct InterstitialRequest {
    enum Moment { win, defeat, retry } moment = win;
    int level = 0;  // the level just played (1 is the first); 0: not known, treated as past the free ones
};

struct InterstitialPolicySettings {
    int free_levels = 3;           // levels 1..free_levels never show one
    double gap_seconds = 180.0;    // at most one in any span this long, game s; 0: no gap
};

class InterstitialPolicy {
public:
    InterstitialPolicy() = default;
    explicit InterstitialPolicy(InterstitialPolicySettings settings) : settings_(settings) {}

    // Decides the request at game time `now`; an allowed one counts as shown.
    [[nodiscard]] bool allow(const InterstitialRequest& request, double now);

    [[nodiscard]] const InterstitialPolicySettings& settings() const { return settings_; }

private:
    InterstitialPolicySettings settings_;
    std::optional<double> last_shown_;  // game time of the latest interstitial shown
    bool defeat_shown_ = false;         // the latest request was a defeat, and it was shown
};

}  // namespace platform

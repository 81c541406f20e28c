/*
 * Decides whether an interstitial may be shown now, from the level, the moment and the time since
 * the last one allowed.
 */
#include "devices/ad_policy.hpp"

namespace platform {
namespace {

constexpr double kEpsilon = 1e-9;  // game times come from frame counts; absorb rounding

}  // namespace

bool InterstitialPolicy::allow(const InterstitialRequest& request, double now) {
    const bool after_shown_defeat = defeat_shown_;
    // Cleared on every call, even a refused one, so a defeat ad blocks a retry only in the very
    // next request.
    defeat_shown_ = false;
    if (request.level > 0 && request.level <= settings_.free_levels) return false;
    if (request.moment == InterstitialRequest::retry && after_shown_defeat) return false;
    if (last_shown_ && now - *last_shown_ < settings_.gap_seconds - kEpsilon) return false;
    last_shown_ = now;
    defeat_shown_ = request.moment == InterstitialRequest::defeat;
    return true;
}

}  // namespace platform

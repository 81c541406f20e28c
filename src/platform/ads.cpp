#include "platform/ads.hpp"

namespace platform {

int Ads::take_interstitials() {
    const int n = interstitials_;
    interstitials_ = 0;
    return n;
}

int Ads::take_rewarded_shown() {
    const int n = rewarded_shown_;
    rewarded_shown_ = 0;
    return n;
}

void ScriptedAds::show_rewarded(RewardedDone done) {
    ++rewarded_shown_;
    // A video shown while none is available cannot play: it ends not completed.
    pending_.push_back({std::move(done), available && completes, now_ + delay});
}

void ScriptedAds::poll(double now) {
    now_ = now;
    // Callbacks may show another video; those wait for a later poll.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) p.done(p.completed, advertiser);
}

}  // namespace platform

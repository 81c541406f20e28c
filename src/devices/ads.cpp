/*
 * Holds the counters and callback queue behind the advertising services, plus the scripted
 * service. A show call queues its callback with an outcome and a due time, and a later poll()
 * moves the game clock on and delivers what is due. Requests use the time of the latest poll. Each
 * take resets its counter.
 */
#include "devices/ads.hpp"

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

int Ads::take_interstitials_shown() {
    const int n = interstitials_shown_;
    interstitials_shown_ = 0;
    return n;
}

void RewardedCallbacks::queue(RewardedDone done, bool completed, double due) {
    pending_.push_back({std::move(done), completed, due, deliveries_});
}

void RewardedCallbacks::deliver(double now, const std::string& advertiser) {
    ++deliveries_;
    // Taken out before any is called: callbacks may queue more (they wait).
    std::vector<Pending> due;
    // Entries not yet due stay in queue order, and due ones are called in that order.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->queued < deliveries_ && it->due <= now) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due)
        if (p.done) p.done(p.completed, advertiser);
}

void ScriptedAds::request_interstitial(const InterstitialRequest& request) {
    ++interstitials_;
    if (policy.allow(request, now_)) ++interstitials_shown_;
}

void ScriptedAds::show_rewarded(RewardedDone done) {
    // With a delay of 0.5, a show after the poll at 10.0 falls due at 10.5.
    ++rewarded_shown_;
    // A video shown while none is available cannot play: it ends not completed.
    callbacks_.queue(std::move(done), available && completes, now_ + delay);
}

void ScriptedAds::poll(double now) {
    now_ = now;
    callbacks_.deliver(now, advertiser);
}

}  // namespace platform

/*
 * Runs the window's adverts as a small state machine: showing_ and started_ say what is on screen
 * and since when, and poll() moves the clock that all the other calls read. A video's callback
 * waits in video_done_ until its end or an early close moves it to the queue that poll() delivers
 * from. AdTapGuard separately decides who owns a pointer press.
 */
#include "devices/ads_house.hpp"

#include <algorithm>

namespace platform {
namespace {

constexpr double kEpsilon = 1e-9;    // game times come from frame counts; absorb rounding

}  // namespace

void HouseAds::request_interstitial(const InterstitialRequest& request) {
    // This test comes before the policy because allow() counts a granted request as shown.
    if (showing_ != HouseAdView::none) return;
    if (!policy_.allow(request, now_)) return;
    ++interstitials_shown_;
    showing_ = HouseAdView::interstitial;
    started_ = now_;
    ++interstitials_;
}

bool HouseAds::rewarded_available() const {
    return settings_.rewarded_available && showing_ == HouseAdView::none;
}

void HouseAds::show_rewarded(RewardedDone done) {
    if (!rewarded_available()) {
        callbacks_.queue(std::move(done), false, now_);
        return;
    }
    showing_ = HouseAdView::rewarded;
    started_ = now_;
    video_done_ = std::move(done);
    ++rewarded_shown_;
}

void HouseAds::poll(double now) {
    now_ = now;
    // A 5 s video begun at 2.0 also ends at a poll of 6.9999999999, which rounding left just short
    // of 7.
    if (showing_ == HouseAdView::rewarded && now - started_ >= settings_.rewarded_seconds - kEpsilon) {
        showing_ = HouseAdView::none;
        // Queued ahead of deliver() so that it runs in this same poll; showing_ is already none,
        // so the callback may start another video.
        callbacks_.queue(std::move(video_done_), true, now);
        video_done_ = nullptr;
    }
    callbacks_.deliver(now, settings_.advertiser);
}

HouseAdView HouseAds::current() const {
    HouseAdView v;
    v.kind = showing_;
    switch (showing_) {
        case HouseAdView::none: break;
        case HouseAdView::interstitial:
            v.seconds_left = settings_.interstitial_seconds - (now_ - started_);
            v.closable = v.seconds_left <= kEpsilon;
            if (v.closable) v.seconds_left = 0;
            v.title = "Advert from " + settings_.advertiser;
            break;
        case HouseAdView::rewarded:
            v.seconds_left = std::max(0.0, settings_.rewarded_seconds - (now_ - started_));
            v.closable = true;
            v.title = "Reward video from " + settings_.advertiser;
            break;
    }
    return v;
}

void HouseAds::close() {
    switch (showing_) {
        case HouseAdView::none: return;
        case HouseAdView::interstitial:
            if (current().closable) showing_ = HouseAdView::none;
            return;
        case HouseAdView::rewarded:
            showing_ = HouseAdView::none;
            // Due at the current time, so the next poll delivers it.
            callbacks_.queue(std::move(video_done_), false, now_);
            video_done_ = nullptr;
            return;
    }
}

void AdTapGuard::watch(bool showing, double now) {
    // Only the change from showing to not showing sets the end time; later calls leave it alone.
    if (showing_ && !showing) ended_ = now;
    showing_ = showing;
}

bool AdTapGuard::takes_press(double now) {
    // After an advert ended at 10.0, a press at 10.3 is held and one at 10.5 is not.
    held_ = showing_ || (ended_ >= 0 && now - ended_ < kGraceSeconds);
    return held_;
}

bool AdTapGuard::takes_release() {
    const bool h = held_;
    held_ = false;
    return h;
}

}  // namespace platform


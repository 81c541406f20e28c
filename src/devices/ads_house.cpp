#include "devices/ads_house.hpp"

#include <algorithm>

namespace platform {
namespace {

constexpr double kCapWindow = 60.0;  // game seconds over which interstitials are capped
constexpr double kEpsilon = 1e-9;    // game times come from frame counts; absorb rounding

}  // namespace

void HouseAds::request_interstitial() {
    while (!interstitial_times_.empty() && now_ - interstitial_times_.front() >= kCapWindow - kEpsilon)
        interstitial_times_.pop_front();
    if (showing_ != HouseAdView::none) return;
    if (static_cast<int>(interstitial_times_.size()) >= settings_.interstitials_per_minute) return;
    interstitial_times_.push_back(now_);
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
    if (showing_ == HouseAdView::rewarded && now - started_ >= settings_.rewarded_seconds - kEpsilon) {
        showing_ = HouseAdView::none;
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
            callbacks_.queue(std::move(video_done_), false, now_);
            video_done_ = nullptr;
            return;
    }
}

}  // namespace platform

#pragma once
// The window's advertising service: the game's own house adverts, drawn by the
// window as a full-screen overlay from current(). Nothing is fetched; all
// times are game time, as given to poll(now) by the frame loop.
//
// One advert shows at a time:
//
//   idle ──request_interstitial()──▶ interstitial ──close() once closable──▶ idle
//     │                              (closable when its length has passed)
//     └──show_rewarded(done)──────▶ rewarded ──its length passed (a poll)──▶ finished: done(true)  ─▶ idle
//                                       └──────close() before the end──────▶ closed:   done(false) ─▶ idle
//
// When the callback runs: every `done` is called exactly once, from poll() on
// the main thread, never in the poll during or before which show_rewarded was
// called:
// - a video watched to the end: in the first poll whose time is at least the
//   video's length after the time of the poll before the show;
// - a video closed early: in the first poll after close();
// - no video available (rewarded_available off), or a video (or an
//   interstitial) already showing: in the first poll after the show, with
//   completed = false; what is showing is not affected.
// An interstitial request is skipped, and not counted, while any advert shows
// or when `interstitials_per_minute` were already shown in the last 60 s of
// game time. The base counters count what was shown.
#include <deque>
#include <string>

#include "devices/ads.hpp"

namespace platform {

struct HouseAdSettings {
    std::string advertiser = "house";   // name given to rewarded-video callbacks
    bool rewarded_available = true;     // whether videos are offered at all
    double rewarded_seconds = 5.0;      // length of a rewarded video, game s
    double interstitial_seconds = 3.0;  // time before an interstitial can be closed, game s
    int interstitials_per_minute = 2;   // cap over any 60 s of game time; 0 shows none
};

// What the window's overlay draws.
struct HouseAdView {
    enum Kind { none, interstitial, rewarded } kind = none;
    double seconds_left = 0;  // of the video, or until the interstitial can be closed
    bool closable = false;    // whether the close button is live
    std::string title;
};

class HouseAds final : public Ads {
public:
    explicit HouseAds(HouseAdSettings settings = {}) : settings_(std::move(settings)) {}

    void initialize() override { ++initialized_; }
    void request_interstitial() override;
    // A video can be shown now: videos are offered and no advert is showing.
    [[nodiscard]] bool rewarded_available() const override;
    void show_rewarded(RewardedDone done) override;
    void poll(double now) override;

    [[nodiscard]] HouseAdView current() const;
    // The player's close button: ends an interstitial once closable, and a
    // rewarded video at any time (then not completed). Otherwise nothing.
    void close();

    [[nodiscard]] const HouseAdSettings& settings() const { return settings_; }

private:
    HouseAdSettings settings_;
    RewardedCallbacks callbacks_;
    HouseAdView::Kind showing_ = HouseAdView::none;
    double started_ = 0;      // game time the advert began
    RewardedDone video_done_;  // the showing video's callback
    std::deque<double> interstitial_times_;  // when each of the last minute's interstitials began
    double now_ = 0;           // game time of the latest poll
};

}  // namespace platform

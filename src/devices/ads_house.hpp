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
// or when the interstitial policy (ad_policy.hpp) refuses it. The base
// counters count what was shown.
#include <string>

#include "devices/ads.hpp"

namespace platform {

struct HouseAdSettings {
    std::string advertiser = "house";   // name given to rewarded-video callbacks
    bool rewarded_available = true;     // whether videos are offered at all
    double rewarded_seconds = 5.0;      // length of a rewarded video, game s
    double interstitial_seconds = 3.0;  // time before an interstitial can be closed, game s
    int interstitial_free_levels = 3;   // a profile's first levels show no interstitial
    double interstitial_gap_seconds = 180.0;  // at most one interstitial in any span this long, game s

    [[nodiscard]] InterstitialPolicySettings policy() const {
        return {.free_levels = interstitial_free_levels, .gap_seconds = interstitial_gap_seconds};
    }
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
    explicit HouseAds(HouseAdSettings settings = {})
        : settings_(std::move(settings)), policy_(settings_.policy()) {}

    void initialize() override { ++initialized_; }
    void request_interstitial(const InterstitialRequest& request) override;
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
    InterstitialPolicy policy_;
    RewardedCallbacks callbacks_;
    HouseAdView::Kind showing_ = HouseAdView::none;
    double started_ = 0;      // game time the advert began
    RewardedDone video_done_;  // the showing video's callback
    double now_ = 0;           // game time of the latest poll
};

// Which pointer presses belong to the advert rather than to the screen beneath.
// A tap aimed at the advert in its last moment must not land on the screen
// that the advert uncovers: a press that begins while an advert shows, or
// within `kGraceSeconds` after it ended, is the advert's, and so are its
// moves and its release.
class AdTapGuard {
public:
    static constexpr double kGraceSeconds = 0.4;  // game s after an advert ends

    // Tells the guard whether an advert shows at game time `now` (every frame
    // and before each pointer event).
    void watch(bool showing, double now);
    // A press at `now`: true when it is the advert's.
    [[nodiscard]] bool takes_press(double now);
    // A move of the held pointer: true when its press was the advert's.
    [[nodiscard]] bool takes_motion() const { return held_; }
    // The release: true when its press was the advert's (and forgets it).
    [[nodiscard]] bool takes_release();

private:
    bool showing_ = false;
    double ended_ = -1.0;  // game time the last advert ended; negative: none yet
    bool held_ = false;
};

}  // namespace platform


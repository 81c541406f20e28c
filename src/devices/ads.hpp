#pragma once
// The advertising service. A rewarded video's completion callback is always
// delivered exactly once, on the main thread, in a later frame than the show
// call; a video that cannot be shown completes as not completed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/ad_policy.hpp"

namespace platform {

using RewardedDone = std::function<void(bool completed, const std::string& advertiser)>;

// Rewarded-video callbacks waiting to be delivered. Each is delivered exactly
// once, by the first deliver() that comes after the one during (or after)
// which it was queued and whose game time has reached its due time. Callbacks
// may queue more; those wait for a later deliver().
class RewardedCallbacks {
public:
    void queue(RewardedDone done, bool completed, double due);
    // One poll of the frame loop: delivers what is due at game time `now`.
    void deliver(double now, const std::string& advertiser);
    [[nodiscard]] bool empty() const { return pending_.empty(); }

private:
    struct Pending {
        RewardedDone done;
        bool completed;
        double due;             // game time
        std::uint64_t queued;   // deliveries that had run when it was queued
    };
    std::vector<Pending> pending_;
    std::uint64_t deliveries_ = 0;
};

class Ads {
public:
    virtual ~Ads() = default;
    virtual void initialize() = 0;
    // Asks for an interstitial; the service's policy decides whether it shows.
    virtual void request_interstitial(const InterstitialRequest& request) = 0;
    [[nodiscard]] virtual bool rewarded_available() const = 0;
    virtual void show_rewarded(RewardedDone done) = 0;
    // Called by the frame loop once a frame with the game time; delivers due callbacks.
    virtual void poll(double now) = 0;

    [[nodiscard]] int initialized() const { return initialized_; }
    // Counters since the previous take (the driver's state).
    [[nodiscard]] int take_interstitials();
    [[nodiscard]] int take_rewarded_shown();
    [[nodiscard]] int take_interstitials_shown();

protected:
    int initialized_ = 0;
    int interstitials_ = 0;
    int rewarded_shown_ = 0;
    int interstitials_shown_ = 0;  // requests the policy let through
};

// The driver's service: availability, outcome and delay are set by the script.
// It counts every interstitial requested, and those its policy would show.
class ScriptedAds final : public Ads {
public:
    void initialize() override { ++initialized_; }
    void request_interstitial(const InterstitialRequest& request) override;
    [[nodiscard]] bool rewarded_available() const override { return available; }
    void show_rewarded(RewardedDone done) override;
    void poll(double now) override;

    bool available = true;
    bool completes = true;
    double delay = 0.5;  // game seconds from show to callback
    std::string advertiser = "house";
    InterstitialPolicy policy;

private:
    RewardedCallbacks callbacks_;
    double now_ = 0;
};

}  // namespace platform

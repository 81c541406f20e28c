#pragma once
// The advertising service. A rewarded video's completion callback is always
// delivered exactly once, on the main thread, in a later frame than the show
// call; a video that cannot be shown completes as not completed.
#include <functional>
#include <string>
#include <vector>

namespace platform {

using RewardedDone = std::function<void(bool completed, const std::string& advertiser)>;

class Ads {
public:
    virtual ~Ads() = default;
    virtual void initialize() = 0;
    virtual void request_interstitial() = 0;
    [[nodiscard]] virtual bool rewarded_available() const = 0;
    virtual void show_rewarded(RewardedDone done) = 0;
    // Called by the frame loop once a frame with the game time; delivers due callbacks.
    virtual void poll(double now) = 0;

    [[nodiscard]] int initialized() const { return initialized_; }
    // Counters since the previous take (the driver's state).
    [[nodiscard]] int take_interstitials();
    [[nodiscard]] int take_rewarded_shown();

protected:
    int initialized_ = 0;
    int interstitials_ = 0;
    int rewarded_shown_ = 0;
};

// The driver's service: availability, outcome and delay are set by the script.
class ScriptedAds final : public Ads {
public:
    void initialize() override { ++initialized_; }
    void request_interstitial() override { ++interstitials_; }
    [[nodiscard]] bool rewarded_available() const override { return available; }
    void show_rewarded(RewardedDone done) override;
    void poll(double now) override;

    bool available = true;
    bool completes = true;
    double delay = 0.5;  // game seconds from show to callback
    std::string advertiser = "house";

private:
    struct Pending {
        RewardedDone done;
        bool completed;
        double due;  // game time; < 0 until the first poll after the show
    };
    std::vector<Pending> pending_;
    double now_ = 0;
};

}  // namespace platform

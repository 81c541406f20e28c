#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devices/ads_house.hpp"

using namespace platform;

namespace {

constexpr int kFps = 60;

struct Delivery {
    int id;
    bool completed;
    std::string advertiser;
    int poll;  // the poll that delivered it
};

// A frame loop in miniature: poll() advances one frame of game time.
struct PlatformAdsHouse : ::testing::Test {
    HouseAdSettings settings{.advertiser = "house-test", .rewarded_seconds = 2.0, .interstitial_seconds = 1.0};
    HouseAds ads{settings};
    int polls = 0;
    std::vector<Delivery> got;

    void use(HouseAdSettings s) { ads = HouseAds(std::move(s)); }
    void poll() {
        ++polls;
        ads.poll(static_cast<double>(polls) / kFps);
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * kFps + 0.5); ++i) poll();
    }
    RewardedDone done(int id) {
        return [this, id](bool completed, const std::string& advertiser) {
            got.push_back({id, completed, advertiser, polls});
        };
    }
    int show(int id) {
        ads.show_rewarded(done(id));
        return polls;
    }
};

TEST_F(PlatformAdsHouse, VideoWatchedToTheEndCompletesOnceAfterItsLength) {
    poll();
    EXPECT_TRUE(ads.rewarded_available());
    const int shown_after = show(1);
    EXPECT_EQ(ads.take_rewarded_shown(), 1);
    EXPECT_FALSE(ads.rewarded_available()) << "one video at a time";

    run(1.0);
    HouseAdView v = ads.current();
    EXPECT_EQ(v.kind, HouseAdView::rewarded);
    EXPECT_NEAR(v.seconds_left, 1.0, 1e-9);
    EXPECT_TRUE(v.closable);
    EXPECT_NE(v.title.find("house-test"), std::string::npos);
    EXPECT_TRUE(got.empty());

    run(3.0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].completed);
    EXPECT_EQ(got[0].advertiser, "house-test");
    EXPECT_EQ(got[0].poll, shown_after + 2 * kFps) << "delivered by the poll that reaches the length";
    EXPECT_EQ(ads.current().kind, HouseAdView::none);
    EXPECT_TRUE(ads.rewarded_available());
    ads.close();  // nothing showing: no second delivery
    run(1.0);
    EXPECT_EQ(got.size(), 1u);
}

// Every way a video can end not completed: the callback still comes exactly
// once, in the first poll after the cause, and never in the show's own poll.
struct NotCompletedCase {
    const char* name;
    HouseAdSettings settings;
    std::function<void(PlatformAdsHouse&)> act;  // shows video 1 (and more) somehow
    int shown;                                   // videos counted as shown
};

class PlatformAdsHouseNotCompleted : public PlatformAdsHouse,
                                     public ::testing::WithParamInterface<NotCompletedCase> {};

TEST_P(PlatformAdsHouseNotCompleted, DeliversOnceInTheNextPoll) {
    use(GetParam().settings);
    poll();
    GetParam().act(*this);
    const int cause = polls;
    EXPECT_TRUE(got.empty()) << "never within the call";
    run(10.0);
    std::vector<Delivery> not_completed;
    for (const auto& d : got)
        if (d.id == 1) not_completed.push_back(d);
    ASSERT_EQ(not_completed.size(), 1u);
    EXPECT_FALSE(not_completed[0].completed);
    EXPECT_EQ(not_completed[0].poll, cause + 1);
    EXPECT_EQ(not_completed[0].advertiser, GetParam().settings.advertiser);
    EXPECT_EQ(ads.take_rewarded_shown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformAdsHouseNotCompleted,
    ::testing::Values(
        NotCompletedCase{"Unavailable", {.rewarded_available = false}, [](PlatformAdsHouse& f) { f.show(1); }, 0},
        NotCompletedCase{"ClosedEarly", {.rewarded_seconds = 5},
                         [](PlatformAdsHouse& f) {
                             f.show(1);
                             f.run(4.9);
                             f.ads.close();
                         },
                         1},
        NotCompletedCase{"SecondShowWhileOneShows", {.rewarded_seconds = 5},
                         [](PlatformAdsHouse& f) {
                             f.show(2);
                             f.run(1.0);
                             f.show(1);
                         },
                         1},
        NotCompletedCase{"ShowDuringAnInterstitial", {},
                         [](PlatformAdsHouse& f) {
                             f.ads.request_interstitial();
                             f.show(1);
                         },
                         0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformAdsHouse, TheFirstVideoIsUnaffectedByASecondShow) {
    poll();
    const int shown_after = show(1);
    run(0.5);
    show(2);
    run(3.0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, 2);
    EXPECT_FALSE(got[0].completed);
    EXPECT_EQ(got[1].id, 1);
    EXPECT_TRUE(got[1].completed);
    EXPECT_EQ(got[1].poll, shown_after + 2 * kFps);
}

TEST_F(PlatformAdsHouse, ShowsFromInsideACallbackOrBeforeAnyPollWaitForALaterPoll) {
    use({.rewarded_available = false});
    // Before the first poll of all.
    show(1);
    // From inside a callback: the chained show must not be answered in the same poll.
    ads.show_rewarded([this](bool, const std::string&) {
        got.push_back({2, false, "", polls});
        show(3);
    });
    poll();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].poll, 1);
    EXPECT_EQ(got[1].poll, 1);
    poll();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].id, 3);
    EXPECT_EQ(got[2].poll, 2);
}

TEST_F(PlatformAdsHouse, AZeroLengthVideoStillCompletesInALaterPoll) {
    use({.rewarded_seconds = 0});
    poll();
    ads.show_rewarded([this](bool completed, const std::string&) {
        got.push_back({1, completed, "", polls});
        show(2);  // shown from inside poll 2
    });
    EXPECT_TRUE(got.empty());
    poll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].completed);
    poll();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[1].completed);
    EXPECT_EQ(got[1].poll, got[0].poll + 1);
}

TEST_F(PlatformAdsHouse, InterstitialCountsDownThenClosesOnlyWhenClosable) {
    poll();
    ads.request_interstitial();
    EXPECT_EQ(ads.take_interstitials(), 1);
    HouseAdView v = ads.current();
    EXPECT_EQ(v.kind, HouseAdView::interstitial);
    EXPECT_NEAR(v.seconds_left, 1.0, 1e-9);
    EXPECT_FALSE(v.closable);
    run(0.5);
    ads.close();
    EXPECT_EQ(ads.current().kind, HouseAdView::interstitial) << "not closable yet";
    ads.request_interstitial();
    EXPECT_EQ(ads.take_interstitials(), 0) << "skipped while one shows";
    run(0.5);
    v = ads.current();
    EXPECT_TRUE(v.closable);
    EXPECT_EQ(v.seconds_left, 0.0);
    run(5.0);
    EXPECT_EQ(ads.current().kind, HouseAdView::interstitial) << "stays until the player closes it";
    ads.close();
    EXPECT_EQ(ads.current().kind, HouseAdView::none);
}

// Requests at these game times (each closed as soon as it can be), with a cap of
// two a minute; what was shown.
TEST_F(PlatformAdsHouse, InterstitialsAreCappedOverAnySixtySecondsOfGameTime) {
    use({.interstitial_seconds = 1.0, .interstitials_per_minute = 2});
    const struct {
        double at;
        bool shown;
    } requests[] = {{1, true}, {10, true}, {20, false}, {59.5, false}, {61, true}, {65, false}, {70, true}};
    for (const auto& r : requests) {
        while (static_cast<double>(polls) / kFps < r.at - 1e-9) poll();
        ads.request_interstitial();
        EXPECT_EQ(ads.take_interstitials(), r.shown ? 1 : 0) << "at " << r.at;
        EXPECT_EQ(ads.current().kind, r.shown ? HouseAdView::interstitial : HouseAdView::none) << "at " << r.at;
        run(1.0);
        ads.close();
    }
}

TEST_F(PlatformAdsHouse, ACapOfZeroShowsNoInterstitial) {
    use({.interstitials_per_minute = 0});
    poll();
    ads.request_interstitial();
    EXPECT_EQ(ads.take_interstitials(), 0);
    EXPECT_EQ(ads.current().kind, HouseAdView::none);
}

}  // namespace

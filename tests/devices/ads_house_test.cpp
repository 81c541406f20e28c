/*
 * Drives the house advert client, its interstitial policy and the tap guard with made-up time, so
 * lengths and gaps are checked without waiting. The fixture's poll() turns a frame count into
 * seconds and hands them to HouseAds; callbacks are expected inside that call and are stored in
 * got with the poll number of the moment. Tests then compare that number with the count show()
 * returned. The policy and the guard take the time as an argument, so their tests need no frame
 * loop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devices/ads_house.hpp"

using namespace platform;

namespace {

// Ties polls to seconds: a 2 second video lasts 2 * kFps = 120 polls, which is how the tests work
// out the exact poll of a delivery.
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

    // Swaps in a fresh client but leaves polls and got as they are, so tests call it before their
    // first poll.
    void use(HouseAdSettings s) { ads = HouseAds(std::move(s)); }
    void poll() {
        // Counted before the call, so a callback run inside ads.poll() records the number of the
        // poll that delivers it, and the first poll has time 1/60, not 0.
        ++polls;
        // Time is divided out of the whole count rather than summed frame by frame, so rounding
        // errors do not build up over thousands of polls.
        ads.poll(static_cast<double>(polls) / kFps);
    }
    void run(double seconds) {
        // The added 0.5 rounds to the nearest poll; without it a product that falls a hair below a
        // whole number would lose a frame. run(4.9) makes 294 polls.
        for (int i = 0; i < static_cast<int>(seconds * kFps + 0.5); ++i) poll();
    }
    RewardedDone done(int id) {
        // The lambda reads polls when it runs, not when it is made, and holds a pointer to the
        // fixture.
        return [this, id](bool completed, const std::string& advertiser) {
            got.push_back({id, completed, advertiser, polls});
        };
    }
    int show(int id) {
        // Showing does not advance time, so the returned count is the video's starting frame.
        ads.show_rewarded(done(id));
        return polls;
    }
};

// Shown at poll 1, the video has 1.0 second left at poll 61 and is delivered at poll 121; run(3.0)
// goes on to poll 241 to catch a second delivery.
TEST_F(PlatformAdsHouse, VideoWatchedToTheEndCompletesOnceAfterItsLength) {
    poll();
    EXPECT_TRUE(ads.rewarded_available());
    const int shown_after = show(1);
    // The video counts as shown from the moment of the call, before a further poll.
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
    // The cause must be the last thing act does, because the test reads polls right after it. No
    // other video may finish inside act either, since got must still be empty then.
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
    // 600 polls outlast the 5 second videos in the cases, so a late second callback for video 1
    // would be caught.
    run(10.0);
    std::vector<Delivery> not_completed;
    for (const auto& d : got)
        if (d.id == 1) not_completed.push_back(d);
    // Filtered by id because another video may rightly complete in the same run, as video 2 does
    // in SecondShowWhileOneShows.
    ASSERT_EQ(not_completed.size(), 1u);
    EXPECT_FALSE(not_completed[0].completed);
    EXPECT_EQ(not_completed[0].poll, cause + 1);
    // A refused show still names the advertiser from the settings.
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
                             // 294 of the 300 polls: shown at poll 1 and closed at poll 295, the
                             // video must be answered at poll 296, before the poll 301 that would
                             // have completed it.
                             f.run(4.9);
                             f.ads.close();
                         },
                         1},
        NotCompletedCase{"SecondShowWhileOneShows", {.rewarded_seconds = 5},
                         [](PlatformAdsHouse& f) {
                             // Here video 2 holds the screen and video 1 is the refused one, since
                             // the test looks at id 1. Only video 2 adds to the shown count.
                             f.show(2);
                             f.run(1.0);
                             f.show(1);
                         },
                         1},
        NotCompletedCase{"ShowDuringAnInterstitial", {},
                         [](PlatformAdsHouse& f) {
                             // The interstitial must really be up for the video to be refused, so
                             // this case relies on the default settings letting an empty request
                             // through.
                             f.ads.request_interstitial({});
                             f.show(1);
                         },
                         0}),
    [](const auto& info) { return std::string(info.param.name); });

// Video 2 is refused at poll 31 and answered at poll 32, ahead of video 1, which keeps its own end
// at poll 121. Deliveries therefore come in order of ending, not of showing.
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
    // Two and not three: show 3 was added while poll 1 was handing out callbacks, and a client
    // walking one growing list would have answered it there too.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].poll, 1);
    EXPECT_EQ(got[1].poll, 1);
    poll();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].id, 3);
    EXPECT_EQ(got[2].poll, 2);
}

// With length 0 the end time equals the start time, so a check of time alone would let the video
// complete at once. It must still wait for the next poll, also when shown from inside a callback.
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
    // Video 1 completes in poll 2 and video 2, shown during that poll, in poll 3.
    EXPECT_EQ(got[1].poll, got[0].poll + 1);
}

// The 1 second countdown runs from poll 1 to poll 61. A close at poll 31 is ignored, and unlike a
// video the interstitial does not end by itself.
TEST_F(PlatformAdsHouse, InterstitialCountsDownThenClosesOnlyWhenClosable) {
    poll();
    ads.request_interstitial({});
    EXPECT_EQ(ads.take_interstitials(), 1);
    HouseAdView v = ads.current();
    EXPECT_EQ(v.kind, HouseAdView::interstitial);
    EXPECT_NEAR(v.seconds_left, 1.0, 1e-9);
    EXPECT_FALSE(v.closable);
    run(0.5);
    ads.close();
    EXPECT_EQ(ads.current().kind, HouseAdView::interstitial) << "not closable yet";
    ads.request_interstitial({});
    // Zero also shows that the earlier take cleared the count of 1.
    EXPECT_EQ(ads.take_interstitials(), 0) << "skipped while one shows";
    run(0.5);
    v = ads.current();
    EXPECT_TRUE(v.closable);
    // Compared exactly, unlike the first reading: the time left must end on zero itself, with no
    // tiny remainder of either sign.
    EXPECT_EQ(v.seconds_left, 0.0);
    run(5.0);
    EXPECT_EQ(ads.current().kind, HouseAdView::interstitial) << "stays until the player closes it";
    ads.close();
    EXPECT_EQ(ads.current().kind, HouseAdView::none);
}

// The house service asks its policy only when nothing shows, and counts what it showed.
TEST_F(PlatformAdsHouse, InterstitialsFollowThePolicyAndCountWhatWasShown) {
    use({.interstitial_seconds = 1.0, .interstitial_free_levels = 3, .interstitial_gap_seconds = 100});
    poll();
    ads.request_interstitial({.moment = InterstitialRequest::win, .level = 3});
    EXPECT_EQ(ads.current().kind, HouseAdView::none) << "a free level";
    ads.request_interstitial({.moment = InterstitialRequest::win, .level = 4});
    EXPECT_EQ(ads.current().kind, HouseAdView::interstitial);
    EXPECT_EQ(ads.take_interstitials(), 1);
    EXPECT_EQ(ads.take_interstitials_shown(), 1);
    run(1.0);
    ads.close();
    // Brings the clock to poll 7261, about 121 seconds, past the 100 second gap since the
    // interstitial at poll 1.
    run(120.0);
    ads.show_rewarded(done(1));
    ads.request_interstitial({.moment = InterstitialRequest::win, .level = 5});
    EXPECT_EQ(ads.current().kind, HouseAdView::rewarded) << "a video showing is not replaced";
    // Has to outlast the default video length, as this test sets none. Had the request made during
    // the video been recorded, the 100 second gap would refuse the next one about 6 seconds later.
    run(6.0);
    ads.request_interstitial({.moment = InterstitialRequest::win, .level = 5});
    EXPECT_EQ(ads.current().kind, HouseAdView::interstitial) << "the skipped request used up nothing";
}

// Requests at these game times; which the policy lets through.
struct PolicyCase {
    const char* name;
    InterstitialPolicySettings settings;
    struct Request {
        double at;
        InterstitialRequest::Moment moment;
        int level;
        bool shown;
    };
    // Listed in rising time and fed to one policy, so what an earlier request was allowed decides
    // the later ones.
    std::vector<Request> requests;
};

struct PlatformInterstitialPolicy : ::testing::TestWithParam<PolicyCase> {};

// Free levels are inclusive: with 3 of them, a win at level 3 is refused and one at level 4 shows.
// Level 0 stands for an unknown level and is not held back.
TEST_P(PlatformInterstitialPolicy, ShowsOnlyWhatThePolicyAllows) {
    InterstitialPolicy policy(GetParam().settings);
    for (const auto& r : GetParam().requests)
        EXPECT_EQ(policy.allow({.moment = r.moment, .level = r.level}, r.at), r.shown)
            << "at " << r.at << " level " << r.level;
}

using M = InterstitialRequest;
// A gap ends exactly on its length and starts at the last advert shown: after one at 10 with a gap
// of 180, 189.9 is refused and 190 shows, then 369 is refused and 370 shows. Refused requests
// leave no mark, so a retry at 80 may show although the defeat at 30 was refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformInterstitialPolicy,
    ::testing::Values(
        PolicyCase{"NoneInTheFirstThreeLevels",
                   {.free_levels = 3, .gap_seconds = 0},
                   {{1, M::win, 1, false}, {2, M::defeat, 2, false}, {3, M::retry, 2, false}, {4, M::win, 3, false},
                    {5, M::win, 4, true}}},
        PolicyCase{"AtMostOneInAnyGap",
                   {.free_levels = 0, .gap_seconds = 180},
                   {{10, M::win, 5, true}, {100, M::win, 6, false}, {189.9, M::win, 7, false}, {190, M::win, 8, true},
                    {369, M::win, 9, false}, {370, M::win, 9, true}}},
        PolicyCase{"NeverBothADefeatAndItsRetry",
                   {.free_levels = 0, .gap_seconds = 0},
                   {{10, M::defeat, 5, true}, {20, M::retry, 5, false}, {30, M::defeat, 5, true},
                    {40, M::retry, 5, false}, {50, M::win, 5, true}, {60, M::retry, 6, true}}},
        PolicyCase{"ARetryAfterARefusedDefeatMayShow",
                   {.free_levels = 0, .gap_seconds = 60},
                   {{10, M::win, 5, true}, {30, M::defeat, 6, false}, {80, M::retry, 6, true}}},
        PolicyCase{"AnUnknownLevelIsPastTheFreeOnes",
                   {.free_levels = 3, .gap_seconds = 0},
                   {{1, M::win, 0, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The presses that belong to the advert: during it, and in the moment after it
// ends, with their moves and release; later presses go to the screen.
TEST(PlatformAdTapGuard, PressesDuringAndJustAfterAnAdvertAreItsOwn) {
    AdTapGuard guard;
    EXPECT_FALSE(guard.takes_press(0.5)) << "no advert yet";
    EXPECT_FALSE(guard.takes_release());
    guard.watch(true, 1.0);
    EXPECT_TRUE(guard.takes_press(1.5));
    EXPECT_TRUE(guard.takes_motion());
    // Ownership of a press is fixed when it begins and lasts until its release, so the end of the
    // advert must not hand the rest of the gesture to the screen.
    guard.watch(false, 2.0);  // ended while the finger is down
    EXPECT_TRUE(guard.takes_motion());
    EXPECT_TRUE(guard.takes_release()) << "the release of a press that began on the advert";
    EXPECT_FALSE(guard.takes_motion());
    EXPECT_TRUE(guard.takes_press(2.0 + AdTapGuard::kGraceSeconds * 0.5)) << "a tap in the advert's last moment";
    EXPECT_TRUE(guard.takes_release());
    // Just past the grace time the press belongs to the screen, and its motion and release must
    // follow it there.
    EXPECT_FALSE(guard.takes_press(2.0 + AdTapGuard::kGraceSeconds + 0.01));
    EXPECT_FALSE(guard.takes_motion());
    EXPECT_FALSE(guard.takes_release());
}

}  // namespace

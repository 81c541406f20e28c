/*
 * Checks the bonus arrow of the win panel: how its position picks a multiplier, how it moves
 * between its bounds, and what claiming or declining does to the stored coins. The first three
 * tests call the component's methods directly, while the others open the panel through UiManager
 * and advance the game frame by frame. Earnings go in through `total_coin_in_level` before the
 * multiplier is applied. Taking the sounds, the log or the count of rewarded videos also empties
 * it, so a later check sees only what came after the previous one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "devices/ads.hpp"
#include "devices/prefs.hpp"
#include "economy/spin.hpp"
#include "profile/GameManager.hpp"
#include "support/game_fixture.hpp"
#include "ui/SpinPrize.hpp"
#include "ui/UiManager.hpp"

using game::SpinPrize;
using game::UiManager;

namespace {

// Each test starts in the level scene with 500 coins stored, so a bonus shows up as a difference
// from a known balance. The panel is still closed at that point, yet `spin()` already has to find
// its component, because tests place the arrow before the win.
class UiSpin : public testing_support::GameFixture {
protected:
    void SetUp() override {
        start_in_levels([](platform::Prefs& p) {
            write_board(p, {{0, 1, 0}});
            p.set_int("level_general", 2);
            p.set_int("coin", 500);
        });
    }
    SpinPrize& spin() { return *engine().find_component<SpinPrize>(true); }
    float& arrow_x() { return spin().arrow->rect.x; }
    platform::ScriptedAds& ads() { return *session->scripted_ads(); }
    int coin() { return prefs().get_int("coin"); }
    std::string coin_text() { return spin().coin_text->text; }
    void step_seconds(double s) { step(static_cast<int>(engine().frames_for(s))); }
    // The win sequence up to the panel's first frame, with the earnings given
    // and the arrow held at `x` when `x` is set.
    void open_win_panel(int earnings, std::optional<float> x = std::nullopt) {
        // The earnings and the arrow are set before `show_win`, so the panel's first frame already
        // works with them. Zero speed keeps the arrow on `x` through all the frames that follow.
        UiManager::instance->total_coin_in_level = earnings;
        if (x) {
            spin().speed_arrow = 0.0f;
            arrow_x() = *x;
        }
        UiManager::instance->show_win();
        for (int i = 0; i < 400 && !find("winpanel"); ++i) step();
        ASSERT_NE(find("winpanel"), nullptr);
        // What the win sequence itself played, logged or showed is discarded after this frame, so
        // a test's first check sees only the effects of its own taps.
        step();  // the spin's first frame
        (void)take_sounds();
        (void)take_log();
        (void)session->ads().take_rewarded_shown();
    }
    // Runs until the level scene has been loaded again (the win panel gone, the
    // screen back) and has shown its first frame; the frames it took.
    int frames_until_reload(int limit) {
        // The result leaves out the extra frame stepped after the reload, so a reload seen on the
        // 60th step returns 60. When the limit runs out it returns -1, which fails the callers' `>
        // 0` checks.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (!find("winpanel") && find("ingame")) {
                step();
                return i;
            }
        }
        return -1;
    }
};

}  // namespace

TEST_F(UiSpin, TheZoneTableHoldsLeftEdgesAndOffTheScaleKeepsTheLastValue) {
    // Each inner edge is tried just below and exactly on its value: -160.01 still gives 2 and -160
    // gives 3, so an edge belongs to the zone on its right.
    const struct {
        float x;
        int multi;
    } edges[] = {{-250, 2}, {-160.01f, 2}, {-160, 3}, {-52.01f, 3}, {-52, 5}, {0, 5}, {56.99f, 5},
                 {57, 4},   {164.99f, 4},  {165, 2}, {249.99f, 2}};
    SpinPrize& s = spin();
    UiManager::instance->total_coin_in_level = 10;
    for (const auto& c : edges) {
        arrow_x() = c.x;
        s.multi_number_spin();
        EXPECT_EQ(s.multi, c.multi) << "x " << c.x;
        EXPECT_EQ(coin_text(), std::to_string(10 * c.multi) + "M") << "x " << c.x;
    }
    // Leaves multiplier 5 and the label "50M" behind as the last valid result. The earnings then
    // become 99, so a label recomputed off the scale would read "495M" and be caught. 250 counts
    // as off the scale, while -250 is still on it.
    arrow_x() = -52;
    s.multi_number_spin();
    for (float off : {250.0f, 400.0f, -250.01f, -1000.0f}) {
        UiManager::instance->total_coin_in_level = 99;
        arrow_x() = off;
        s.multi_number_spin();
        EXPECT_EQ(s.multi, 5) << "x " << off;
        EXPECT_EQ(coin_text(), "50M") << "x " << off;
    }
}

TEST_F(UiSpin, TheLabelIsEarningsTimesTheZoneFollowedByM) {
    // An x of -100 lies between -160 and -52, where the multiplier is 3, so 37 gives 111. Zero
    // earnings still produce a label, "0M".
    const struct {
        int earnings;
        float x;
        const char* text;
    } cases[] = {{37, -100, "111M"}, {0, 0, "0M"}, {1234, 100, "4936M"}, {7, 200, "14M"}};
    for (const auto& c : cases) {
        UiManager::instance->total_coin_in_level = c.earnings;
        arrow_x() = c.x;
        spin().multi_number_spin();
        EXPECT_EQ(coin_text(), c.text);
        // `total_earning` keeps the earnings before multiplication; only the label carries the
        // product.
        EXPECT_EQ(spin().total_earning, c.earnings);
    }
}

TEST_F(UiSpin, AStepPastABoundLandsOnItAndTurnsThere) {
    SpinPrize& s = spin();
    s.speed_arrow = 600.0f;  // 10 units a frame at 60 fps
    s.direction = {1.0f, 0.0f};
    // With 4 units left and a step of 10, the arrow would overshoot by 6. It is held at the bound
    // and the excess is dropped, so the next step moves a full 10 units back.
    arrow_x() = s.max_dist_arrow - 4.0f;
    s.arrow_spin();
    EXPECT_FLOAT_EQ(arrow_x(), s.max_dist_arrow);
    EXPECT_LT(s.direction.x, 0.0f);
    s.arrow_spin();
    EXPECT_FLOAT_EQ(arrow_x(), s.max_dist_arrow - 10.0f);
    arrow_x() = s.min_dist_arrow + 3.0f;
    s.arrow_spin();
    EXPECT_FLOAT_EQ(arrow_x(), s.min_dist_arrow);
    EXPECT_GT(s.direction.x, 0.0f);
    s.arrow_spin();
    EXPECT_FLOAT_EQ(arrow_x(), s.min_dist_arrow + 10.0f);
    const float y = s.arrow->rect.y;
    s.arrow_spin();
    EXPECT_EQ(s.arrow->rect.y, y) << "only x moves";
}

TEST_F(UiSpin, TheArrowStartsRightwardStaysInsideTheScaleAndTheLabelAlwaysShowsAMultiplier) {
    SpinPrize& s = spin();
    // The bounds must fit the zone table, which includes -250 but not 250. An arrow able to reach
    // 250 would leave the label on a stale multiplier.
    EXPECT_GE(s.min_dist_arrow, -250.0f);
    EXPECT_LT(s.max_dist_arrow, 250.0f);
    open_win_panel(10);
    const float first = arrow_x();
    step();
    EXPECT_GT(arrow_x(), first) << "moving right first";
    bool turned = false;
    float last = arrow_x();
    for (int i = 0; i < 240; ++i) {
        step();
        EXPECT_GE(arrow_x(), s.min_dist_arrow);
        EXPECT_LE(arrow_x(), s.max_dist_arrow);
        // Compared after the step, so the multiplier has to belong to the arrow's new position and
        // not to the one before the move.
        EXPECT_EQ(s.multi, economy::spin_multiplier(arrow_x()));
        EXPECT_EQ(coin_text(), std::to_string(10 * s.multi) + "M");
        if (arrow_x() < last) turned = true;
        last = arrow_x();
    }
    EXPECT_TRUE(turned);
}

TEST_F(UiSpin, NoThanksShowsAfterOneAndAHalfSecondsAndLeavesWithThePlainEarnings) {
    open_win_panel(40);
    EXPECT_FALSE(find("no_thanks_btn"));
    EXPECT_FALSE(find("coins"));
    // 1.5 seconds are 90 frames at 60 fps. The button must still be hidden after 89 and appear on
    // the next, which pins the delay to the exact frame.
    step(static_cast<int>(engine().frames_for(1.5)) - 1);  // the wait began on the spin's first frame
    EXPECT_FALSE(find("no_thanks_btn"));
    step();
    ASSERT_TRUE(find("no_thanks_btn"));
    const int coins_before = coin();
    const int level = game::GameManager::instance->getlevel();
    tap("no_thanks_btn");
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"button"});
    EXPECT_FALSE(find("coins")) << "declining gives no coin burst of its own";
    EXPECT_FALSE(spin().active);
    tap("no_thanks_btn");  // a second press does nothing more
    EXPECT_TRUE(take_sounds().empty());
    // The reload comes exactly one second after the first press; the second press neither restarts
    // nor shortens that wait.
    EXPECT_EQ(frames_until_reload(120), 60);
    EXPECT_EQ(coin(), coins_before);
    EXPECT_EQ(game::GameManager::instance->getlevel(), level);
    EXPECT_EQ(session->ads().take_rewarded_shown(), 0);
    EXPECT_TRUE(find("ingame"));
    EXPECT_FALSE(find("winpanel"));
}

TEST_F(UiSpin, ClaimWithAVideoPaysMultiMinusOneTimesTheEarningsOnlyWhenWatched) {
    // The bonus is the earnings times the multiplier less one: at x 0 the multiplier is 5, so 37 x
    // 4 = 148. A video closed early pays 0 but still leads to the reload.
    const struct {
        int earnings;
        float x;
        bool completes;
        int bonus;
    } cases[] = {{37, -200, true, 37},  {37, 0, true, 148}, {37, -100, true, 74},
                 {37, 100, true, 111},  {0, 0, true, 0},    {37, 0, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("earnings " + std::to_string(c.earnings) + " at " + std::to_string(c.x) +
                     (c.completes ? " completed" : " closed"));
        // Run again for each row, so every case has a fresh game and no balance or open panel
        // carries over from the row before.
        SetUp();
        ads().completes = c.completes;
        open_win_panel(c.earnings, c.x);
        const int coins_before = coin();
        const int level = game::GameManager::instance->getlevel();
        tap("button_Claim");
        EXPECT_FALSE(spin().active);
        EXPECT_EQ(take_sounds(), std::vector<std::string>{"coin"});
        EXPECT_TRUE(find("coins"));
        tap("button_Claim");  // pressed again while the coins show
        step_seconds(1.0);
        EXPECT_FALSE(find("coins"));
        EXPECT_EQ(session->ads().take_rewarded_shown(), 1);
        ASSERT_GT(frames_until_reload(120), 0);
        EXPECT_EQ(coin(), coins_before + c.bonus);
        EXPECT_EQ(game::GameManager::instance->getlevel(), level) << "the win already stored the next level";
        const std::string last = c.completes ? "True" : "False";
        const auto& h = session->log().history();
        EXPECT_NE(std::find(h.begin(), h.end(), "Closed rewarded from: house -> Completed " + last), h.end());
        // Nothing more arrives: one video, one bonus, one reload.
        UiManager::instance->total_coin_in_level = -1;  // marks this load's screen
        step_seconds(3.0);
        EXPECT_EQ(UiManager::instance->total_coin_in_level, -1) << "no second reload";
        EXPECT_EQ(coin(), coins_before + c.bonus);
        EXPECT_EQ(session->ads().take_rewarded_shown(), 0);
    }
}

TEST_F(UiSpin, NoThanksAfterAClaimWithAVideoIsIgnored) {
    open_win_panel(20, 0.0f);
    step_seconds(1.5);
    ASSERT_TRUE(find("no_thanks_btn"));
    const int coins_before = coin();
    tap("button_Claim");
    tap("no_thanks_btn");
    // Declining reloads after 60 frames, so a longer wait shows that the claim stayed in charge.
    // The bonus is 20 x (5 - 1) = 80.
    ASSERT_GT(frames_until_reload(200), 60) << "the reload waits for the video";
    EXPECT_EQ(coin(), coins_before + 80);
}

TEST_F(UiSpin, ClaimWithoutAVideoShowsTheMessageOncePerWindowAndKeepsTheArrowStopped) {
    open_win_panel(10);
    ads().available = false;
    tap("button_Claim");
    // Read after the press, because the arrow was moving until then. The later comparisons prove
    // that it stays stopped even once the message has gone.
    const float x = arrow_x();
    const std::string text = coin_text();
    EXPECT_TRUE(find("spin_msg_reward_video"));
    EXPECT_EQ(take_log(), std::vector<std::string>{"reward video not available"});
    // The second press falls inside the message's 90 frames and must not extend them: counted from
    // that press, the message would last until frame 120.
    step(30);
    tap("button_Claim");
    EXPECT_TRUE(take_log().empty());
    step(59);  // 89 frames after the first press
    EXPECT_TRUE(find("spin_msg_reward_video"));
    step();
    EXPECT_FALSE(find("spin_msg_reward_video"));
    EXPECT_EQ(arrow_x(), x);
    EXPECT_EQ(coin_text(), text);
    EXPECT_TRUE(take_sounds().empty());
    EXPECT_EQ(session->ads().take_rewarded_shown(), 0);
    EXPECT_TRUE(find("winpanel"));
    // A later press finds a video and goes on.
    ads().available = true;
    const int coins_before = coin();
    // The arrow stopped wherever the press caught it, so the expected bonus is worked out from the
    // current multiplier instead of a fixed number.
    const int bonus = 10 * (spin().multi - 1);
    tap("button_Claim");
    ASSERT_GT(frames_until_reload(200), 0);
    EXPECT_EQ(coin(), coins_before + bonus);
}

TEST_F(UiSpin, AClaimBeforeTheSpinsFirstFrameStillPaysTheZoneUnderTheArrow) {
    // The steps of `open_win_panel` are repeated here because the helper also runs the spin's
    // first frame, which this case must avoid. The payout is 9 x (5 - 1) = 36.
    UiManager::instance->total_coin_in_level = 9;
    spin().speed_arrow = 0.0f;
    arrow_x() = 0.0f;
    UiManager::instance->show_win();
    for (int i = 0; i < 400 && !find("winpanel"); ++i) step();
    const int coins_before = coin();
    tap("button_Claim");  // between the frame that showed the panel and the spin's first
    ASSERT_GT(frames_until_reload(200), 0);
    EXPECT_EQ(coin(), coins_before + 36);
}

// In real frames of the shown panel the arrow crosses the zones and the label
// follows it: over one sweep of the scale it reads each multiplier in turn.
TEST_F(UiSpin, TheZonesChangeAsTheArrowMovesInRealFrames) {
    open_win_panel(10);
    std::vector<int> seen;
    float last_x = arrow_x();
    for (int i = 0; i < 120; ++i) {  // 2 s at 500 units/s: one sweep and back
        step();
        EXPECT_NE(arrow_x(), last_x) << "frame " << i;
        last_x = arrow_x();
        const int m = economy::spin_multiplier(arrow_x());
        if (m == 0) continue;
        EXPECT_EQ(coin_text(), std::to_string(10 * m) + "M") << "frame " << i << " x " << arrow_x();
        // Consecutive frames in one zone are stored once, so `seen` lists the zones in the order
        // they were entered. Turning around inside an end zone adds a single 2.
        if (seen.empty() || seen.back() != m) seen.push_back(m);
    }
    ASSERT_GE(seen.size(), 5u);
    // Some full pass over the scale in one direction reads 2 3 5 4 2 or 2 4 5 3 2.
    const std::vector<int> left_to_right{2, 3, 5, 4, 2}, right_to_left{2, 4, 5, 3, 2};
    EXPECT_TRUE(std::search(seen.begin(), seen.end(), left_to_right.begin(), left_to_right.end()) != seen.end() ||
                std::search(seen.begin(), seen.end(), right_to_left.begin(), right_to_left.end()) != seen.end());
}

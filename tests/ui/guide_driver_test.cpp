// The first-session guide as a new player meets it, through the driver: each
// step shows when it can be done, ends the first time it is done, and never
// comes back for that profile, across runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process.hpp"
#include "support/session_fixture.hpp"

using nlohmann::json;
using testing_support::lines;
using testing_support::run_game;
using testing_support::TempDir;

namespace {

bool shown(const json& s, const std::string& name) {
    for (const auto& n : s["shown"])
        if (n == name) return true;
    return false;
}

std::vector<json> play(const TempDir& profile, const std::string& script) {
    auto r = run_game({"--headless", "--profile", profile.path().string()}, script);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<json> out;
    for (const auto& l : lines(r.out)) out.push_back(json::parse(l));
    return out;
}

}  // namespace

TEST(UiGuideDriver, StepsFollowWhatThePlayerCanDoAndEachEndsWhenDoneOnce) {
    TempDir profile;
    // A new profile: a melee and an archer, no pair to merge, no coins.
    auto s = play(profile,
                  "until scene levels\nframes 2\nstate\n"
                  // A second level-1 melee unit makes a pair: the drag is shown first.
                  "pref set monster_type0 1\nreload\nframes 2\nstate\n"
                  "press 0\nmove 2\nrelease\nframes 1\nstate\n"
                  "tap btn_close_new_character_monster_panel\nframes 1\nstate\n"
                  "tap btn_fight\nframes 1\nstate\n"
                  "until result\nwait 8\nstate\n"
                  "tap no_thanks_btn\nwait 1.2\nframes 2\nstate\n"
                  "tap btn_monster_\nframes 1\nstate\n");
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0]["guide"], "fight") << "nothing to merge yet: Fight pulses";
    EXPECT_TRUE(shown(s[0], "guide_hand") && shown(s[0], "guide_glow"));
    EXPECT_EQ(s[0]["profile"]["guide_steps"], 0) << "the first-run default";

    EXPECT_EQ(s[1]["guide"], "merge");
    EXPECT_TRUE(shown(s[1], "guide_hand"));
    EXPECT_FALSE(shown(s[1], "guide_glow")) << "the drag needs no glow";

    EXPECT_EQ(s[2]["guide"], "none") << "hidden while the new-unit panel is open";
    EXPECT_EQ(s[2]["profile"]["guide_steps"], 1) << "the merge is done";
    EXPECT_EQ(s[3]["guide"], "fight");

    EXPECT_EQ(s[4]["guide"], "none") << "no guide during a fight";
    EXPECT_EQ(s[4]["profile"]["guide_steps"], 3) << "a first fight counts at once, won or lost";
    EXPECT_FALSE(shown(s[5], "guide_hand")) << "nothing over the result";

    EXPECT_EQ(s[6]["labels"]["level_nbr_txt"], "LEVEL2");
    ASSERT_TRUE(shown(s[6], "btn_monster_")) << "the coins earned cover a purchase";
    EXPECT_EQ(s[6]["guide"], "buy");
    EXPECT_EQ(s[7]["guide"], "none");
    EXPECT_EQ(s[7]["profile"]["guide_steps"], 7);

    // A later run, with a pair on the board and coins for a unit (not a training rank): the guide never returns.
    s = play(profile, "until scene levels\nframes 2\npref set coin 200\npref set monster_type4 1\n"
                      "pref set monster_type5 1\nreload\nframes 2\nstate\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["guide"], "none");
    EXPECT_FALSE(shown(s[0], "guide_hand"));
}

TEST(UiGuideDriver, ALostFirstFightStillEndsTheFightStepAndAnOldProfileIsNotGuided) {
    TempDir profile;
    auto s = play(profile, "until scene levels\nframes 2\npref set level_general 19\nreload\nframes 3\n"
                           "tap btn_fight\nuntil result\nwait 6\ntap btn_retry\nframes 3\nstate\n");
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0]["labels"]["level_nbr_txt"], "LEVEL20");
    EXPECT_EQ(s[0]["profile"]["guide_steps"], 2) << "fought once (and lost): the Fight step is over";
    EXPECT_EQ(s[0]["guide"], "buy") << "the hits' coins cover a purchase";

    // A profile from before the guide (no key) that is past its first level.
    TempDir old;
    s = play(old, "until scene levels\nframes 2\npref delete guide_steps\npref set level_general 2\n"
                  "pref set monster_type0 1\nreload\nframes 2\nstate\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["guide"], "none");
    EXPECT_EQ(s[0]["profile"]["guide_steps"], 7);
}

// Training came after the guide: every profile, a new one's or one older than
// the guide, is shown it once, the first time a rank is affordable, and
// opening the panel ends the step.
TEST(UiGuideDriver, TheTrainingStepShowsWhenARankIsAffordableAndEndsWhenTheTrainingOpens) {
    TempDir profile;
    auto s = play(profile, "until scene levels\nframes 2\npref set guide_steps 7\npref set level_general 4\n"
                           "pref set coin 299\nreload\nframes 2\nstate\n"
                           "pref set coin 300\nframes 1\nstate\n"
                           "tap btn_training\nframes 1\nstate\n"
                           "tap btn_close_training\nframes 1\nstate\n");
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0]["guide"], "none") << "no rank affordable yet";
    EXPECT_EQ(s[1]["guide"], "train");
    EXPECT_TRUE(shown(s[1], "guide_glow")) << "the glow pulses round Training";
    EXPECT_EQ(s[2]["guide"], "none") << "hidden while the panel is open";
    EXPECT_EQ(s[2]["profile"]["guide_steps"], 7 | 16) << "the training step's bit joins the three first moves";
    EXPECT_EQ(s[3]["guide"], "none") << "the step is over, coins or not";

    TempDir old;
    s = play(old, "until scene levels\nframes 2\npref delete guide_steps\npref set level_general 30\n"
                  "pref set coin 5000\nreload\nframes 2\nstate\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["guide"], "train") << "a profile older than the guide knows the first three moves only";
}

// What is done is read again as soon as the profile changes, with no reload
// in between: a step marked done from outside goes at the next frame.
TEST(UiGuideDriver, AStepMarkedDoneBetweenFramesEndsOnTheNextFrame) {
    TempDir profile;
    auto s = play(profile, "until scene levels\nframes 2\nstate\npref set guide_steps 2\nframes 1\nstate\n"
                           "pref set guide_steps 0\nframes 1\nstate\n");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]["guide"], "fight");
    EXPECT_EQ(s[1]["guide"], "none") << "the Fight step was marked done";
    EXPECT_EQ(s[2]["guide"], "fight") << "and marked not done again";
}

// The video variant of a buy button keeps the price in sight, with the balance toward it.
TEST(UiGuideDriver, TheVideoBuyButtonShowsThePriceAndTheBalanceTowardIt) {
    TempDir profile;
    auto s = play(profile, "until scene levels\nframes 2\npref set coin 100\npref set coin_monster 260\n"
                           "pref set coin_warrior 4\nreload\nframes 2\nstate\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(shown(s[0], "btn_monster_ads"));
    EXPECT_EQ(s[0]["labels"]["txt_video_price_monster"], "100 / 260");
    EXPECT_TRUE(shown(s[0], "btn_warrior_")) << "the archer price is covered: the coin variant";
}

// What a control or panel says is true on the very frame it is first shown,
// not one frame later: the video buy button on a level's first frame (and
// after a reload), the spin's prize on the win panel's first frame.
TEST(UiGuideDriver, TheFirstFrameThatShowsAButtonOrPanelShowsItsTrueText) {
    TempDir profile;
    auto s = play(profile, "until scene levels\nframes 2\npref set coin 50\npref set coin_monster 132\n"
                           "pref set coin_warrior 4\nreload\nuntil shown btn_monster_ads\nstate\n"
                           "pref set coin 60\nreload\nuntil shown btn_monster_ads\nstate\n"
                           "tap btn_fight\nuntil result\nuntil shown winpanel 10\nstate\n");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]["labels"]["txt_video_price_monster"], "50 / 132");
    EXPECT_EQ(s[1]["labels"]["txt_video_price_monster"], "60 / 132");
    const int earned = s[2]["total_coin_in_level"];
    ASSERT_GT(earned, 0);
    const std::string prize = s[2]["labels"]["coin_text"];
    ASSERT_EQ(prize.back(), 'M') << prize;
    const int value = std::stoi(prize);
    EXPECT_TRUE(value % earned == 0 && value / earned >= 2 && value / earned <= 5)
        << "the spin shows " << prize << " for earnings of " << earned;
}

namespace {

// A full board with nothing to merge: melee 1-10 on slots 0-9 and archers 1-5
// on 10-14, or with `top_pair` melee 10 on slots 8 and 9 (no merge either).
std::string locked_board(bool top_pair = false) {
    std::string s;
    for (int i = 0; i < 15; ++i) {
        const bool melee = i < 10;
        const int level = melee ? (top_pair && i == 8 ? 10 : i + 1) : i - 9;
        s += "pref set monster_type" + std::to_string(i) + " " + std::to_string(melee ? level : 0) + "\n";
        s += "pref set warrior_type" + std::to_string(i) + " " + std::to_string(melee ? 0 : level) + "\n";
    }
    return s;
}

}  // namespace

// Selling is taught the first time the board is full with nothing to merge,
// to new players and to those of a profile from before the guide alike, and
// not again once they have sold.
TEST(UiGuideDriver, AFullBoardWithNothingToMergeTeachesSellingUntilTheFirstSale) {
    TempDir profile;
    const std::string open = "until scene levels\nframes 2\npref set guide_steps 7\npref set count_monster 10\n"
                             "pref set count_warrior 9\n";
    auto s = play(profile, open + locked_board(true) + "reload\nframes 2\nstate\n" +
                               "press 10\npointer move 540 1780\nstate\nrelease\nframes 1\nstate\n" +
                               locked_board() + "reload\nframes 2\nstate\n");
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0]["guide"], "sell") << "two top-level units are no pair";
    EXPECT_TRUE(shown(s[0], "guide_hand") && shown(s[0], "guide_caption")) << "the zone is not there to point at";
    EXPECT_EQ(s[1]["guide"], "none") << "hidden while the unit is held";
    EXPECT_FALSE(shown(s[1], "guide_caption"));
    EXPECT_EQ(s[2]["guide"], "none");
    EXPECT_EQ(s[2]["profile"]["guide_steps"], 15) << "the sale is done";
    EXPECT_EQ(s[3]["guide"], "none") << "never again";

    TempDir old;
    s = play(old, "until scene levels\nframes 2\npref delete guide_steps\npref set level_general 40\n" + locked_board() +
                      "reload\nframes 2\nstate\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["guide"], "sell") << "selling is new to every profile from before it";
}

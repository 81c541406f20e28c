// Two levels played through the binary: purchases, a merge, a fight, the reward
// spin claimed with a completed video and then with a video closed early, and a
// settings change that a second run still finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "support/process.hpp"
#include "support/session_fixture.hpp"

using nlohmann::json;
using testing_support::lines;
using testing_support::run_game;
using testing_support::TempDir;

namespace {

bool has(const json& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The spin's multiplier read back from its label ("<earnings x multi>M").
int multi_of(const json& s) {
    const std::string text = s["labels"]["coin_text"];
    const int earnings = s["total_coin_in_level"];
    return earnings == 0 ? 1 : std::stoi(text.substr(0, text.size() - 1)) / earnings;
}

// One level: fight, result, win panel, Claim; prints the state after each step.
std::string play_level(const char* outcome) {
    return std::string("tap btn_fight\nuntil result\nstate\n") + "ads outcome " + outcome +
           "\nuntil shown winpanel 10\nframes 1\nstate\ntap button_Claim\nuntil shown btn_fight 5\nframes 1\nstate\n";
}

}  // namespace

TEST(AppDriver, TwoLevelsWithPurchasesAMergeBothSpinOutcomesAndSettingsThatPersist) {
    TempDir profile;
    const std::string script = "until scene levels\nframes 1\npref set coin 1000\nreload\nframes 1\n"
                               "tap btn_monster_\ntap btn_monster_\ntap btn_warrior_\ntap btn_warrior_\n"
                               "press 1\nmove 2\nrelease\ntap btn_close_new_character_monster_panel\nstate\n" +
                               play_level("completed") + "tap btn_monster_\nstate\n" + play_level("closed") +
                               "tap btn_setting\nframes 1\ntap btn_snd\ntap btn_close\nstate\n";
    auto r = run_game({"--headless", "--profile", profile.path().string()}, script);
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    std::vector<json> s;
    for (const auto& l : lines(r.out)) s.push_back(json::parse(l));
    ASSERT_EQ(s.size(), 9u);

    // Level 1 purchases: 4 + 132 melee, 4 + 132 ranged.
    EXPECT_EQ(s[0]["profile"]["coin"], 1000 - 136 - 136);
    EXPECT_EQ(s[0]["profile"]["coin_monster"], 260);
    EXPECT_EQ(s[0]["profile"]["coin_warrior"], 260);
    EXPECT_EQ(s[0]["labels"]["txt_mmoney"], "728");
    // The first run's starter units hold slots 0 and 12; purchases take the
    // first free cells in order; the two bought melee units merged into slot 2.
    EXPECT_EQ(s[0]["profile"]["monster_type1"], 0);
    EXPECT_EQ(s[0]["profile"]["monster_type2"], 2);
    EXPECT_EQ(s[0]["profile"]["warrior_type3"], 1);
    EXPECT_EQ(s[0]["profile"]["warrior_type4"], 1);
    EXPECT_EQ(s[0]["profile"]["count_monster"], 2);
    EXPECT_TRUE(s[0]["flags"]["game_run"]);

    // Level 1 won: the next level stored at once, hits credited one by one.
    ASSERT_TRUE(has(s[1]["log"], "you win")) << s[1]["log"];
    EXPECT_EQ(s[1]["profile"]["level_general"], 1);
    const int earned1 = s[1]["total_coin_in_level"];
    EXPECT_EQ(s[1]["profile"]["coin"], 728 + earned1);
    EXPECT_TRUE(has(s[2]["shown"], "button_Claim"));
    EXPECT_FALSE(has(s[2]["shown"], "no_thanks_btn"));
    const int multi1 = multi_of(s[2]);
    EXPECT_GE(multi1, 2);
    EXPECT_LE(multi1, 5);

    // A watched video pays (multi - 1) x the earnings and the next level loads.
    EXPECT_TRUE(has(s[3]["log"], "Closed rewarded from: house -> Completed True")) << s[3]["log"];
    EXPECT_EQ(s[3]["profile"]["coin"], 728 + earned1 * multi1);
    EXPECT_EQ(s[3]["profile"]["level_general"], 1);
    EXPECT_EQ(s[3]["labels"]["level_nbr_txt"], "LEVEL2");
    EXPECT_EQ(s[3]["ads"]["rewarded_shown"], 1);
    const int coins2 = s[3]["profile"]["coin"];

    // Level 2: the same units come back; one more melee unit at 260 goes to the
    // first free cell in slot order.
    EXPECT_EQ(s[4]["profile"]["coin"], coins2 - 260);
    EXPECT_EQ(s[4]["profile"]["coin_monster"], 388);
    EXPECT_EQ(s[4]["profile"]["monster_type2"], 2);
    EXPECT_EQ(s[4]["profile"]["monster_type1"], 1) << "the cell the merge freed comes first after a load";
    ASSERT_TRUE(has(s[5]["log"], "you win")) << s[5]["log"];
    const int earned2 = s[5]["total_coin_in_level"];
    EXPECT_EQ(s[5]["profile"]["level_general"], 2);

    // A video closed early pays nothing and still moves on.
    EXPECT_TRUE(has(s[7]["log"], "Closed rewarded from: house -> Completed False")) << s[7]["log"];
    EXPECT_EQ(s[7]["profile"]["coin"], coins2 - 260 + earned2);
    EXPECT_EQ(s[7]["profile"]["level_general"], 2);
    EXPECT_EQ(s[7]["labels"]["level_nbr_txt"], "LEVEL3");
    EXPECT_EQ(s[7]["ads"]["rewarded_shown"], 1);

    // Sound off: the toggle clicked on its way off; a new run keeps it off and
    // its purchases are silent.
    EXPECT_EQ(s[8]["profile"]["sound"], 0);
    EXPECT_TRUE(has(s[8]["sounds"], "button"));
    EXPECT_TRUE(s[8]["flags"]["game_run"]);
    r = run_game({"--headless", "--profile", profile.path().string()},
                 "until scene levels\nframes 1\nstate\ntap btn_monster_\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto again = lines(r.out);
    ASSERT_EQ(again.size(), 2u);
    const json a = json::parse(again[0]), b = json::parse(again[1]);
    EXPECT_EQ(a["profile"]["sound"], 0);
    EXPECT_EQ(a["labels"]["level_nbr_txt"], "LEVEL3");
    EXPECT_EQ(b["profile"]["coin_monster"], 516);
    EXPECT_FALSE(has(b["sounds"], "deploy"));
}

// At the highest level an int holds, every way of playing it again (retry in
// the fight, a defeat, retry on the lose panel) keeps the level and its
// caption: the level sums stop at the top instead of overflowing.
TEST(AppDriver, TheTopLevelIsRetriedAndLostWithoutOverflow) {
    const std::string script =
        "until scene levels\npref set level_general 2147483647\nreload\nframes 1\n"
        "tap btn_fight\nframes 2\ntap btn_retr\nframes 2\nstate\n"
        "tap btn_fight\nuntil result\nuntil shown lose_panel 10\nstate\n"
        "tap btn_retry\nframes 2\nstate\n";
    TempDir profile;
    auto r = run_game({"--headless", "--profile", profile.path().string()}, script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 3u);
    const char* steps[] = {"retried in the fight", "lost", "retried on the lose panel"};
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(steps[i]);
        const json s = json::parse(out[i]);
        EXPECT_EQ(s["profile"]["level_general"], 2147483647);
        EXPECT_EQ(s["labels"]["level_nbr_txt"], "LEVEL2147483647");
        EXPECT_EQ(s["ads"]["interstitials"], 1) << "each way out asks for one interstitial";
    }
}

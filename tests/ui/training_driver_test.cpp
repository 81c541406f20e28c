// The training panel through the driver, as a script drives it: its names in
// `shown`, `labels` and `screen.controls`, two purchases, a refused one, the
// back key, and the control gone once the fight starts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "support/process.hpp"
#include "support/session_fixture.hpp"

using nlohmann::json;

// One scripted run prints a JSON line for each `state` command, and the checks walk through those
// six snapshots in order. Sounds and haptics in a snapshot cover only the time since the previous
// one.
TEST(UiTrainingDriver, TwoRanksBoughtARefusedOneTheBackKeyAndNoTrainingInTheFight) {
    testing_support::TempDir profile;
    // The rank keys are deleted before `reload`, so the scene is built again from a profile
    // without them.
    auto r = testing_support::run_game({"--headless", "--profile", profile.path().string()},
                      "until scene levels\nframes 2\npref set guide_steps 31\npref set coin 1000\n"
                      // A save from before training: no rank keys.
                      "pref delete rank_melee\npref delete rank_archer\nreload\nframes 2\n"
                      "state\ntap btn_training\nstate\ntap btn_train_melee\ntap btn_train_melee\nstate\n"
                      "tap btn_train_archer\nstate\nkey escape\nframes 1\nstate\ntap btn_fight\nframes 1\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    std::vector<json> s;
    std::vector<std::set<std::string>> shown;  // each state's `shown`
    for (const auto& l : testing_support::lines(r.out)) {
        s.push_back(json::parse(l));
        shown.push_back(s.back()["shown"].get<std::set<std::string>>());
    }
    // Must match the number of `state` commands in the script, since everything below picks
    // snapshots by index.
    ASSERT_EQ(s.size(), 6u);

    EXPECT_TRUE(shown[0].count("btn_training"));
    EXPECT_TRUE(s[0]["screen"]["controls"].contains("btn_training"));
    EXPECT_FALSE(shown[0].count("training_panel"));
    EXPECT_FALSE(s[0]["profile"].contains("rank_melee")) << "an existing save: no rank stored, rank 0 shown";
    EXPECT_EQ(s[0]["labels"]["txt_rank_melee"], "MELEE RANK 0");
    EXPECT_EQ(s[0]["labels"]["txt_train_price_archer"], "300");

    EXPECT_TRUE(shown[1].count("training_panel"));
    // The open panel holds the game; closing it with the back key sets the flag again in snapshot
    // 4.
    EXPECT_EQ(s[1]["flags"]["game_run"], false);
    for (const char* c : {"btn_train_melee", "btn_train_archer", "btn_close_training"})
        EXPECT_TRUE(s[1]["screen"]["controls"].contains(c)) << c;
    EXPECT_FALSE(s[1]["screen"]["controls"].contains("btn_fight")) << "under the panel";

    // Both taps buy a rank, at 300 and then 405, which leaves 295 of the 1000 coins. The label
    // already shows the third rank's price, 547.
    EXPECT_EQ(s[2]["profile"]["rank_melee"], 2);
    EXPECT_EQ(s[2]["profile"]["coin"], 1000 - 300 - 405);
    EXPECT_EQ(s[2]["labels"]["txt_rank_melee"], "MELEE RANK 2");
    EXPECT_EQ(s[2]["labels"]["txt_train_price_melee"], "547");
    EXPECT_EQ(s[2]["labels"]["txt_mmoney"], "295");
    EXPECT_EQ(s[2]["sounds"], json({"upgrade", "upgrade"}));
    const json& melee = s[2]["units"][0];
    ASSERT_EQ(melee["kind"], "monster");
    EXPECT_EQ(melee["health"], 121) << "100 x 1.1^2, on the board at once";
    EXPECT_EQ(melee["max_health"], 121);

    // A refused purchase writes nothing, so the deleted key stays absent instead of being stored
    // as 0.
    EXPECT_FALSE(s[3]["profile"].contains("rank_archer")) << "295 coins do not pay 300";
    EXPECT_EQ(s[3]["profile"]["coin"], 295);
    EXPECT_TRUE(s[3]["sounds"].empty());
    // The refusal is silent but still gives one pulse.
    EXPECT_EQ(s[3]["haptics"], 1);

    EXPECT_FALSE(shown[4].count("training_panel")) << "the back key closes it";
    EXPECT_EQ(s[4]["flags"]["game_run"], true);

    // Read one frame after the fight button was tapped.
    EXPECT_FALSE(shown[5].count("btn_training")) << "hidden when the fight starts, like the cards";
    EXPECT_FALSE(shown[5].count("btn_cadre"));
}

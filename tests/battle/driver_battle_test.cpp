/*
 * Runs the built game as a separate process, feeds it a script that fights the first level, and
 * checks the JSON state it prints. One state is taken at the result and one 5.2 s later, so the
 * test can tell what is saved at once from what appears afterward.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process.hpp"
#include "support/session_fixture.hpp"

using nlohmann::json;
using testing_support::lines;
using testing_support::run_game;
using testing_support::TempDir;

TEST(BattleDriver, AWholeFirstLevelFromTheDriverIsWonAndStoredOnce) {
    const std::string script =
        "until scene levels\nframes 2\ntap btn_fight\nuntil result\nstate\nwait 5.2\nstate\n";
    // Separate profiles let the second run start from a fresh save instead of the level and coins
    // the first one stored.
    TempDir a, b;
    auto r = run_game({"--headless", "--seed", "3", "--profile", a.path().string()}, script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 2u);
    const json at_result = json::parse(out[0]);
    const json after = json::parse(out[1]);
    EXPECT_EQ(at_result["flags"]["game_run"], false);
    EXPECT_EQ(at_result["profile"]["level_general"], 1) << "stored at the first step of the win";
    // Read from the later state, because the final blow's coins can arrive just after the result.
    const int earned = after["total_coin_in_level"];
    EXPECT_GT(earned, 0);
    EXPECT_EQ(after["profile"]["coin"], earned) << "every hit was credited as it fell";
    EXPECT_EQ(after["profile"]["level_general"], 1);
    const auto& shown = after["shown"];
    EXPECT_NE(std::find(shown.begin(), shown.end(), "winpanel"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "ingame"), shown.end());
    // Every enemy must be dead in its die pose, while one living player unit in the win pose is
    // enough.
    bool enemies_dead = true, players_win = false;
    for (const auto& u : after["units"]) {
        if (u["side"] == "enemy") enemies_dead = enemies_dead && u["active"] == false && u["anim"] == "die";
        if (u["side"] == "player" && u["active"] == true) players_win = players_win || u["anim"] == "win";
    }
    EXPECT_TRUE(enemies_dead);
    EXPECT_TRUE(players_win);

    auto again = run_game({"--headless", "--seed", "3", "--profile", b.path().string()}, script);
    EXPECT_EQ(again.out, r.out) << "the same seed gives the same battle";
}

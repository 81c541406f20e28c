// Controls and presses through the headless driver: what a tap may see of
// objects loaded or placed since the last frame, and where raw presses go.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "support/driver_error.hpp"
#include "support/process.hpp"
#include "support/session_fixture.hpp"

using nlohmann::json;
using testing_support::lines;
using testing_support::run_game;
using testing_support::TempDir;

namespace {

std::vector<json> run_states(const std::string& script) {
    TempDir profile;
    auto r = run_game({"--headless", "--profile", profile.path().string()}, script);
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
    std::vector<json> out;
    for (const auto& l : lines(r.out)) out.push_back(json::parse(l));
    return out;
}

bool any_enemy_hurt(const json& state) {
    for (const auto& u : state.at("units"))
        if (u.at("side") == "enemy" && u.at("health").get<int>() < u.at("max_health").get<int>()) return true;
    return false;
}

}  // namespace

// Fight tapped in the frame of the level load: the level group fills the enemy
// roster on its first frame, which the tap must not overtake.
TEST(AppDriverControls, FightInTheFrameOfALevelLoadStillGetsAResult) {
    auto s = run_states("until scene levels\ntap btn_fight\nuntil result 60\nstate\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0]["flags"]["game_start"]);
    EXPECT_FALSE(s[0]["flags"]["game_run"]);
}

// A unit placed on the board (bought, or made by a merge) and Fight tapped
// before that unit's next frame: it must fight, not stand in "run".
TEST(AppDriverControls, AUnitPlacedJustBeforeFightTakesPartInIt) {
    const struct {
        const char* what;
        const char* board;  // the profile's board before the load
        const char* place;
    } cases[] = {
        {"bought", "", "tap btn_monster_\n"},
        {"merged", "pref set monster_type0 1\npref set monster_type1 1\n", "press 0\nmove 1\nrelease\n"},
    };
    for (const auto& c : cases) {
        // Only the new unit on the board; level 2 already known (no new-unit panel).
        const std::string script = std::string("pref set coin 1000\npref set count_monster 2\n") +
                                   "pref set monster_type2 0\npref set warrior_type12 0\n" + c.board +
                                   "until scene levels\nframes 2\n" + c.place + "tap btn_fight\nwait 15\nstate\n";
        auto s = run_states(script);
        ASSERT_EQ(s.size(), 1u) << c.what;
        ASSERT_EQ(s[0]["players"]["monsters"].size(), 1u) << c.what;
        EXPECT_TRUE(any_enemy_hurt(s[0])) << c.what << ": the new unit never struck";
    }
}

// The settings panel opened and closed before its first frame: closing must
// give the board and the battle back.
TEST(AppDriverControls, SettingsOpenedAndClosedBeforeTheirFirstFrameLeaveTheGameRunning) {
    auto s = run_states("until scene levels\ntap btn_setting\ntap btn_close\nframes 1\nstate\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0]["flags"]["game_run"]);
    const auto shown = s[0]["shown"].get<std::vector<std::string>>();
    EXPECT_EQ(std::ranges::find(shown, "setting_panel"), shown.end());
}

// A drag cut by a panel: the unit goes home, nothing is saved, and neither the
// release nor the next press finishes the old move.
TEST(AppDriverControls, ADragCutByAPanelIsCancelled) {
    auto s = run_states(
        "until scene levels\nframes 2\nstate\n"
        "press 2\nmove 5\ntap btn_setting\nrelease\nframes 1\nstate\n"
        "tap btn_close\nframes 1\npress 7\nrelease\nframes 1\nstate\n");
    ASSERT_EQ(s.size(), 3u);
    const json& before = s[0];
    for (std::size_t i = 1; i < s.size(); ++i) {
        EXPECT_EQ(s[i]["board"], before["board"]) << "state " << i;
        EXPECT_EQ(s[i]["profile"]["monster_type2"], 1) << "state " << i;
        EXPECT_EQ(s[i]["profile"]["monster_type5"], 0) << "state " << i;
        EXPECT_EQ(s[i]["units"], before["units"]) << "state " << i << ": the unit is back home";
        EXPECT_FALSE(s[i]["flags"]["can_move"]);
    }
}

// A rewarded video that completes after Fight: the player keeps the unit
// (placed, saved) but the running battle's roster does not grow.
TEST(AppDriverControls, AVideoUnitArrivingAfterFightStaysOutOfTheBattle) {
    auto s = run_states(
        "until scene levels\nframes 2\nads delay 1\ntap btn_monster_ads\ntap btn_fight\nstate\nwait 1.5\nstate\n");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1]["players"], s[0]["players"]);
    EXPECT_EQ(s[1]["board"][0]["kind"], "monster");
    EXPECT_EQ(s[1]["profile"]["monster_type0"], 1);
    bool idle_on_cell = false;
    for (const auto& u : s[1]["units"])
        if (u["slot"] == 0) idle_on_cell = u["anim"] == "idle";
    EXPECT_TRUE(idle_on_cell);
}

// Raw pointer events take the window's path: a press on a shown control is
// its click on release over it (not a board press), a press that slides off
// the control clicks nothing, and a press elsewhere goes to the board.
TEST(AppDriverControls, RawPointerPressesGoWhereTheWindowSendsThem) {
    auto s = run_states(
        "until scene levels\nframes 2\n"
        // btn_setting's rectangle is [930, 60, 110, 100]
        "pointer down 985 110\nstate\npointer up\nstate\n"
        "tap btn_close\npointer down 985 110\npointer move 500 900\npointer up\nstate\n"
        // cell 2, which holds the first-run melee unit
        "pointer down 540 1220\nstate\npointer up\n");
    ASSERT_EQ(s.size(), 4u);
    auto shown = [](const json& st, const char* name) {
        const auto v = st["shown"].get<std::vector<std::string>>();
        return std::ranges::find(v, name) != v.end();
    };
    EXPECT_FALSE(shown(s[0], "setting_panel")) << "a control acts on release";
    EXPECT_FALSE(s[0]["flags"]["can_move"]) << "a press on a control is not a board press";
    EXPECT_TRUE(shown(s[1], "setting_panel"));
    EXPECT_FALSE(shown(s[2], "setting_panel")) << "released off the control: no click";
    EXPECT_TRUE(s[3]["flags"]["can_move"]) << "a press on a cell drags its unit";
}

// A modal panel keeps presses from what it covers, and `tap` and
// `screen.controls` see only what a press at a control's centre reaches. A
// merge to a new level opens the new-unit panel over the board's controls.
TEST(AppDriverControls, TapAndTheListedControlsReachOnlyWhatAPressReaches) {
    const std::string to_panel =
        "pref set coin 1000\nuntil scene levels\nframes 2\ntap btn_monster_\ntap btn_monster_\nstate\n"
        "press 1\nmove 2\nrelease\n";
    auto s = run_states(to_panel + "state\n"
                        // btn_fight's centre, under the panel
                        "pointer down 540 1780\npointer up\nstate\n"
                        "tap btn_close_new_character_monster_panel\ntap btn_cadre\nframes 1\nstate\n");
    ASSERT_EQ(s.size(), 4u);
    auto listed = [](const json& st, const char* name) { return st["screen"]["controls"].contains(name); };
    auto shown = [](const json& st, const char* name) {
        const auto v = st["shown"].get<std::vector<std::string>>();
        return std::ranges::find(v, name) != v.end();
    };
    ASSERT_EQ(s[0]["screen"]["controls"]["btn_fight"], json::array({360, 1680, 360, 200}));

    ASSERT_TRUE(shown(s[1], "new_character_monster_panel"));
    EXPECT_TRUE(listed(s[1], "btn_close_new_character_monster_panel"));
    for (const char* covered : {"btn_fight", "btn_cadre", "btn_setting", "btn_monster_", "btn_warrior_"}) {
        EXPECT_TRUE(shown(s[1], covered)) << covered << " is shown, under the panel";
        EXPECT_FALSE(listed(s[1], covered)) << covered << " is listed though the panel covers it";
    }
    EXPECT_FALSE(s[2]["flags"]["game_start"]) << "a press at Fight's centre reached it through the panel";

    ASSERT_TRUE(shown(s[3], "card_panel")) << "closed, the panel lets the card control be tapped";
    EXPECT_TRUE(listed(s[3], "btn_close_card_panel"));
    EXPECT_FALSE(listed(s[3], "btn_fight"));

    testing_support::expect_only_error(
        "pref set coin 1000\nuntil scene levels\nframes 2\ntap btn_monster_\ntap btn_monster_\n"
        "press 1\nmove 2\nrelease\ntap btn_cadre\n",
        "line 9: tap: \"btn_cadre\" is out of reach: something drawn over it (a panel) takes a press at its centre");
}

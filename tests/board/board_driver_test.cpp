// The board played end to end through the headless driver: lay out a board in
// the profile, drag, merge, reload, and find the same board in a new run.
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

// The board as "kind level" per slot, "-" for an empty cell.
std::vector<std::string> board_of(const json& state) {
    std::vector<std::string> out;
    for (const auto& c : state.at("board"))
        out.push_back(c.at("kind") == "none" ? "-" : c.at("kind").get<std::string>() + " " + std::to_string(c.at("level").get<int>()));
    return out;
}

// Plays one whole run of the game on the profile and parses each printed line as JSON, so a line
// that is not JSON throws and fails the calling test. The tests count on one entry per state
// command, in script order. The exit code uses EXPECT because GoogleTest's ASSERT macros need a
// function returning void.
std::vector<json> run_states(const TempDir& profile, const std::string& script) {
    auto r = run_game({"--headless", "--profile", profile.path().string()}, script);
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
    std::vector<json> out;
    for (const auto& l : lines(r.out)) out.push_back(json::parse(l));
    return out;
}

}  // namespace

TEST(BoardDriver, TheFirstRunBoardAndItsFreeList) {
    TempDir profile;
    auto s = run_states(profile, "until scene levels\nframes 2\nstate\n");
    ASSERT_EQ(s.size(), 1u);
    auto board = board_of(s[0]);
    EXPECT_EQ(board[2], "monster 1");
    EXPECT_EQ(board[12], "warrior 1");
    EXPECT_EQ(std::count(board.begin(), board.end(), "-"), 13);
    // JSON arrays compare in order, so this pins both the contents and the rising order: slots 0
    // to 14 without 2 and 12.
    EXPECT_EQ(s[0]["free"], json::parse("[0,1,3,4,5,6,7,8,9,10,11,13,14]"));
    EXPECT_EQ(s[0]["players"]["monsters"], json::parse("[2]"));
    EXPECT_EQ(s[0]["players"]["warriors"], json::parse("[12]"));
    EXPECT_EQ(s[0]["enemies"]["monsters"], 1) << "the first level sends one melee unit";
    EXPECT_EQ(s[0]["screen"]["cells"].size(), 15u);
    int player_units = 0;
    for (const auto& u : s[0]["units"]) player_units += u["side"] == "player";
    EXPECT_EQ(player_units, 2);
}

TEST(BoardDriver, ArrangeMergeReloadAndTheSameBoardComesBackFromTheProfile) {
    TempDir profile;
    // The pref lines come before the reload, which rebuilds the board from them. Setting
    // count_monster to 3 makes a level 4 unit a new one, which brings up the panel after 0 and 1
    // merge.
    const std::string script =
        "until scene levels\n"
        "pref set monster_type0 3\n"
        "pref set monster_type1 3\n"
        "pref set warrior_type4 2\n"
        "pref set count_monster 3\n"
        "reload\n"
        "frames 2\n"
        "state\n"
        // merge 0 onto 1: level 4 is new, its panel stops the board
        "press 0\nmove 1\nrelease\n"
        "state\n"
        "press 2\nmove 3\nrelease\n"
        "state\n"
        "tap btn_close_new_character_monster_panel\n"
        // move the new unit, then a drag off the board that comes home
        "press 1\nmove 8\nrelease\n"
        "press 4\nmove off\nrelease\n"
        "state\n"
        "reload\nframes 2\n"
        "state\n";
    auto s = run_states(profile, script);
    ASSERT_EQ(s.size(), 5u);

    auto laid_out = board_of(s[0]);
    EXPECT_EQ(laid_out[0], "monster 3");
    EXPECT_EQ(laid_out[1], "monster 3");
    EXPECT_EQ(laid_out[2], "monster 1");
    EXPECT_EQ(laid_out[4], "warrior 2");

    auto merged = board_of(s[1]);
    EXPECT_EQ(merged[0], "-");
    EXPECT_EQ(merged[1], "monster 4");
    EXPECT_EQ(s[1]["free"].back(), 0);
    // The merge takes slots 0 and 1 out of the roster and appends the new unit, so slot 1 now
    // comes after slot 2.
    EXPECT_EQ(s[1]["players"]["monsters"], json::parse("[2,1]"));
    EXPECT_EQ(s[1]["profile"]["monster_type1"], 4);
    EXPECT_EQ(s[1]["profile"]["monster_type0"], 0);
    EXPECT_EQ(s[1]["profile"]["count_monster"], 4);
    EXPECT_EQ(s[1]["flags"]["game_run"], false);
    const auto& shown = s[1]["shown"];
    EXPECT_NE(std::find(shown.begin(), shown.end(), "new_character_monster_panel"), shown.end());
    EXPECT_EQ(s[1]["haptics"], 2) << "one for the new target, one for the panel";
    EXPECT_NE(std::find(s[1]["sounds"].begin(), s[1]["sounds"].end(), "upgrade"), s[1]["sounds"].end());

    // With the board running, the drag from 2 to 3 would have moved the level 1 unit to an empty
    // cell, so an equal board shows the gesture was dropped.
    EXPECT_EQ(board_of(s[2]), merged) << "the open panel stops the board";

    auto arranged = board_of(s[3]);
    EXPECT_EQ(arranged[1], "-");
    EXPECT_EQ(arranged[8], "monster 4");
    EXPECT_EQ(arranged[4], "warrior 2") << "a drag off the board with no other cell comes home";
    EXPECT_EQ(s[3]["flags"]["can_move"], false);

    EXPECT_EQ(board_of(s[4]), arranged) << "the reloaded scene rebuilds the board from the profile";

    // A new run of the game on the same profile.
    auto again = run_states(profile, "until scene levels\nframes 2\nstate\n");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(board_of(again[0]), arranged);
    EXPECT_EQ(again[0]["players"]["monsters"], json::parse("[2,8]"));
    EXPECT_EQ(again[0]["players"]["warriors"], json::parse("[4,12]"));
}

TEST(BoardDriver, BadSlotsFromTheProfileAreSettledByTheFirstSave) {
    TempDir profile;
    // Slot 5 claims a unit of both kinds, and slot 6 a ranged level 10, one above that kind's top
    // of 9. The closing drag from 2 to 3 is there to cause a save.
    const std::string script =
        "until scene levels\n"
        "pref set monster_type5 4\npref set warrior_type5 2\n"
        "pref set warrior_type6 10\n"
        "reload\nframes 2\nstate\n"
        "press 2\nmove 3\nrelease\n"
        "state\n";
    auto s = run_states(profile, script);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(board_of(s[0])[5], "monster 4");
    EXPECT_EQ(board_of(s[0])[6], "-");
    const auto& free = s[0]["free"];
    EXPECT_NE(std::find(free.begin(), free.end(), 6), free.end()) << "a cell that cannot be read is free";
    // The drag touches only slots 2 and 3, yet the save it causes is expected to settle 5 and 6 as
    // well: in slot 5 the melee unit wins and the ranged value goes to 0.
    EXPECT_EQ(s[1]["profile"]["warrior_type5"], 0);
    EXPECT_EQ(s[1]["profile"]["monster_type5"], 4);
    EXPECT_EQ(s[1]["profile"]["warrior_type6"], 0);
    EXPECT_EQ(s[1]["profile"]["monster_type3"], 1);
}

TEST(BoardDriver, StateTellsEachCellsDropCueDuringADrag) {
    TempDir profile;
    // 0 and 1: melee 1; 2: the first-run melee 1; 6: melee 3; 12: the first-run archer.
    auto s = run_states(profile,
                        "until scene levels\npref set monster_type0 1\npref set monster_type1 1\n"
                        "pref set monster_type6 3\nreload\nframes 2\n"
                        "press 0\nstate\nmove 1\nstate\nmove 6\nstate\nmove 8\nstate\nrelease\nstate\n");
    ASSERT_EQ(s.size(), 5u);
    // One letter per slot, counted from slot 0: m for move, M for merge, x for no and a dot for
    // any other cue, so a whole board reads as one string.
    auto cues = [](const json& state) {
        std::string out;
        for (const auto& c : state.at("drop")) out += c == "move" ? 'm' : c == "merge" ? 'M' : c == "no" ? 'x' : '.';
        return out;
    };
    // The press alone makes the source the first target. Then the target follows the finger: cell
    // 1 as a merge, since both units are level 1, and later cell 8 as a move. The level 3 unit in
    // cell 6 differs, so it shows a refusal without taking the target away from cell 1.
    EXPECT_EQ(cues(s[0]), "m..............");
    EXPECT_EQ(cues(s[1]), ".M.............");
    EXPECT_EQ(cues(s[2]), ".M....x........") << "no under the finger, the merge target still lit";
    EXPECT_EQ(cues(s[3]), "........m......");
    EXPECT_EQ(cues(s[4]), "...............");
    EXPECT_EQ(board_of(s[4])[8], "monster 1");
    EXPECT_EQ(s[4].at("board").size(), 15u) << "the board member keeps its shape";
}

// A script sells as a finger does: press the unit, move over the zone whose
// rectangle the state gives, release; a costly unit waits for the confirm tap.
TEST(BoardDriver, StateTellsTheSellZoneAndAScriptSellsThroughIt) {
    TempDir profile;
    // The first unit, level 2 with a stored cost of 300, sells on release. The second, level 6
    // with no cost given, needs the confirm tap, so one board covers both paths.
    auto s = run_states(profile,
                        "until scene levels\npref set count_monster 10\npref set coin 7\n"
                        "pref set monster_type0 2\npref set cost_type0 300\npref set monster_type1 6\n"
                        "reload\nframes 2\nstate\n"
                        "press 0\nstate\npointer move 540 1780\nstate\nrelease\nstate\n"
                        "press 1\npointer move 540 1780\nrelease\nstate\ntap btn_sell_confirm\nframes 1\nstate\n");
    ASSERT_EQ(s.size(), 6u);
    EXPECT_FALSE(s[0]["sell"]["shown"]);
    const json& held = s[1]["sell"];
    EXPECT_TRUE(held["shown"]);
    EXPECT_FALSE(held["over"]);
    // Half the stored cost comes back: 300 / 2 = 150. The coins then go from 7 to 157 on release.
    EXPECT_EQ(held["refund"], 150);
    EXPECT_FALSE(held["confirm"]);
    const auto rect = held["rect"].get<std::vector<float>>();
    ASSERT_EQ(rect.size(), 4u);
    // The rectangle is x, y, width and height, with the right and bottom edges outside. The script
    // is written before the state is known, so its fixed point has to be checked against the zone
    // here.
    EXPECT_TRUE(540 >= rect[0] && 540 < rect[0] + rect[2] && 1780 >= rect[1] && 1780 < rect[1] + rect[3])
        << "the point the script moves to lies on the zone";
    EXPECT_EQ(s[1]["labels"]["txt_sell_refund"], "SELL +150");
    const auto shown = s[1]["shown"];
    EXPECT_NE(std::find(shown.begin(), shown.end(), "sell_zone"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "game_control"), shown.end());
    EXPECT_TRUE(s[2]["sell"]["over"]);
    EXPECT_EQ(s[2]["drop"][0], "sell") << "the dragged unit's own cell";
    for (int i = 1; i < 15; ++i) EXPECT_EQ(s[2]["drop"][i], "none") << i;
    EXPECT_EQ(s[2].at("drop").size(), 15u) << "the drop member keeps its shape";
    EXPECT_EQ(board_of(s[3])[0], "-");
    EXPECT_EQ(s[3]["profile"]["coin"], 157);
    EXPECT_EQ(s[3]["sounds"], json::array({"coin"}));
    EXPECT_FALSE(s[3]["sell"]["shown"]);
    EXPECT_EQ(board_of(s[4])[1], "monster 6") << "the level-6 unit waits for the second gesture";
    EXPECT_EQ(s[4]["labels"]["txt_sell_confirm"], "Sell melee level 6");
    EXPECT_TRUE(s[4]["screen"]["controls"].contains("btn_sell_confirm"));
    // The board is stopped while the confirmation is open and runs again once the sale is done, as
    // the last state shows.
    EXPECT_FALSE(s[4]["flags"]["game_run"]);
    EXPECT_EQ(board_of(s[5])[1], "-");
    // Slot 1 was given no cost, so the price comes from the level: 4 x 32 = 128, of which 64 is
    // refunded, giving 221 coins.
    EXPECT_EQ(s[5]["profile"]["coin"], 157 + 64) << "a unit of a save from before costs: 4 x 2^5, half";
    EXPECT_TRUE(s[5]["flags"]["game_run"]);
}

// The balance simulator: its records (one JSON line a level and seed), the
// table and chart drawn from them, the person-like bot's counts and times,
// its ads rule, the locked board and the stop rule, and the promise that a
// seed's records do not depend on how many worker processes played them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/sim_bot.hpp"
#include "app/sim_record.hpp"
#include "app/sim_report.hpp"
#include "support/process.hpp"
#include "support/session_fixture.hpp"

using nlohmann::json;
using testing_support::lines;
using testing_support::run_game;
using testing_support::TempDir;

namespace {

// The table's row of `level` (its lines start with the level, right-aligned in five).
std::string row_of(const std::string& out, int level) {
    // Pads to width five before matching, so level 3 becomes four spaces and "3". The level must
    // have at most five characters, since 5 - size is unsigned and would wrap for a longer one.
    std::string number = std::to_string(level);
    number.insert(0, 5 - number.size(), ' ');
    for (const std::string& l : lines(out))
        if (l.rfind(number + "  ", 0) == 0) return l;
    // An empty string stands for "no such row", which lets a test check that a level is absent as
    // well as present.
    return {};
}

// Reads the file in binary so that the bytes of a PNG arrive unchanged. A file that cannot be
// opened gives an empty string, so a missing chart shows up as a failed check on its content.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<json> records_in(const std::string& path) {
    std::vector<json> out;
    for (const std::string& l : lines(file_text(path))) out.push_back(json::parse(l));
    return out;
}

// Handling as the bot counts it: 1 s a purchase or a training rank, 1.5 s a
// merge, a video's configured length.
double handling_of(const json& r, double video_seconds) {
    return (r["purchases"].get<int>() + r["upgrades"].get<int>()) * 1.0 + r["merges"].get<int>() * 1.5 +
           r["videos"].get<int>() * video_seconds;
}

double fight_sum(const json& r) {
    double sum = 0;
    for (const auto& f : r["fight_seconds"]) sum += f.get<double>();
    return sum;
}

}  // namespace

TEST(AppSim, PlaysTheFirstLevelsIntoTheTableTheRecordsAndTheChart) {
    TempDir dir;
    const std::string chart = (dir.path() / "chart").string(), records = (dir.path() / "records.json").string();
    auto r = run_game({"sim", "--levels", "3", "--seed", "3", "--chart", chart, "--json", records});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("level  cleared  1st win  fights"), std::string::npos) << r.out;
    for (int level = 1; level <= 3; ++level) {
        const std::string row = row_of(r.out, level);
        EXPECT_NE(row.find("1/1     100%"), std::string::npos) << "the first levels are won at the first fight: " << row;
    }
    EXPECT_TRUE(row_of(r.out, 4).empty()) << "nothing past the last level asked for";
    EXPECT_NE(r.out.find("3 of 3 levels cleared by every seed"), std::string::npos) << r.out;

    // Every member the balancing note reads, with its type.
    const struct {
        const char* key;
        json::value_t type;
    } members[] = {{"level", json::value_t::number_integer},        {"seed", json::value_t::number_integer},
                   {"fights", json::value_t::number_integer},       {"won_first", json::value_t::boolean},
                   {"game_seconds", json::value_t::number_float},   {"handling_seconds", json::value_t::number_float},
                   {"purchases", json::value_t::number_integer},    {"merges", json::value_t::number_integer},
                   {"sells", json::value_t::number_integer},        {"upgrades", json::value_t::number_integer},
                   {"videos", json::value_t::number_integer},       {"coins_start", json::value_t::number_integer},
                   {"cheaper_price", json::value_t::number_integer}, {"strongest_melee", json::value_t::number_integer},
                   {"strongest_archer", json::value_t::number_integer}, {"locked", json::value_t::boolean},
                   {"strategy", json::value_t::string},             {"ads", json::value_t::boolean}};
    const auto played = records_in(records);
    ASSERT_EQ(played.size(), 3u) << file_text(records);
    for (std::size_t i = 0; i < played.size(); ++i) {
        const json& p = played[i];
        for (const auto& m : members) {
            ASSERT_TRUE(p.contains(m.key)) << m.key;
            const auto type = p[m.key].type();
            const bool number = m.type == json::value_t::number_integer && type == json::value_t::number_unsigned;
            EXPECT_TRUE(type == m.type || number || (m.type == json::value_t::number_float && p[m.key].is_number()))
                << m.key << " in " << p;
        }
        EXPECT_EQ(p["level"], i + 1);
        EXPECT_EQ(p["seed"], 3);
        EXPECT_EQ(p["strategy"], "patient");
        EXPECT_TRUE(p["won_first"].get<bool>()) << "as the table says";
        EXPECT_DOUBLE_EQ(p["handling_seconds"].get<double>(), handling_of(p, 5.0)) << p;
        // A first-fight win keeps the player for the fight and the win
        // sequence: 5.2 s to the panel, 1.5 s to No Thanks, 1 s to the next board.
        EXPECT_NEAR(p["game_seconds"].get<double>() - fight_sum(p), 7.7, 0.2) << p;
    }
    EXPECT_EQ(played[0]["coins_start"], 0) << "a new player starts with no coins";
    EXPECT_EQ(played[0]["cheaper_price"], 4);
    EXPECT_EQ(played[0]["purchases"], 0) << "nothing can be paid at level 1";
    EXPECT_EQ(played[1]["coins_start"], played[0]["coins_left"]);

    const std::string svg = file_text(chart + ".svg");
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    for (const char* panel : {"Fights played", "Time per level", "Coins at level start", "Strongest units"})
        EXPECT_NE(svg.find(panel), std::string::npos) << panel;
    const std::string png = file_text(chart + ".png");
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");

    const std::string again = (dir.path() / "again.json").string();
    EXPECT_EQ(run_game({"sim", "--levels", "3", "--seed", "3", "--json", again}).out, r.out) << "same seed, same table";
    EXPECT_EQ(file_text(again), file_text(records)) << "same seed, same records";
}

TEST(AppSim, SeveralSeedsGiveTheSameRecordsWithOneJobAsWithSeveral) {
    TempDir dir;
    auto with = [&](const char* jobs) {
        const std::string path = (dir.path() / (std::string("jobs") + jobs + ".json")).string();
        auto r = run_game({"sim", "--levels", "6", "--seeds", "4", "--seed", "11", "--jobs", jobs, "--json", path});
        return std::pair{r, path};
    };
    auto [one, one_path] = with("1");
    auto [three, three_path] = with("3");
    ASSERT_EQ(one.exit_code, 0) << one.err;
    ASSERT_EQ(three.exit_code, 0) << three.err;
    EXPECT_EQ(three.out, one.out);
    EXPECT_EQ(file_text(three_path), file_text(one_path));
    const auto played = records_in(one_path);
    ASSERT_EQ(played.size(), 24u);
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i]["seed"], 11 + i / 6) << "seed order";
        EXPECT_EQ(played[i]["level"], 1 + i % 6) << "then level order";
    }
    EXPECT_NE(row_of(one.out, 1).find("4/4"), std::string::npos) << one.out;
    // Each seed is its own player: four seeds are not four copies of the first.
    auto first = run_game({"sim", "--levels", "6", "--seed", "11"});
    EXPECT_NE(first.out, one.out);
}

TEST(AppSim, StrategiesBuyTheirKind) {
    // The starting board holds one unit of each kind; a bot buying one kind
    // never merges the other, so its strongest unit of that kind stays level 1.
    TempDir dir;
    const struct {
        const char* strategy;
        const char* grows;
        const char* stays;
    } cases[] = {{"melee", "strongest_melee", "strongest_archer"}, {"archers", "strongest_archer", "strongest_melee"}};
    for (const auto& c : cases) {
        const std::string path = (dir.path() / c.strategy).string();
        auto r = run_game({"sim", "--levels", "4", "--strategy", c.strategy, "--json", path});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto played = records_in(path);
        ASSERT_EQ(played.size(), 4u);
        EXPECT_EQ(played[3][c.stays], 1) << c.strategy;
        EXPECT_GT(played[3][c.grows], 1) << c.strategy;
        EXPECT_EQ(played[3]["strategy"], c.strategy);
    }
}

TEST(AppSim, AdsTakeOneVideoALevelForAUnitAndTheSpinsAtTheConfiguredLength) {
    TempDir dir;
    const std::string config = (dir.path() / "long_videos.json").string();
    std::ofstream(config) << R"({"ads": {"rewarded_seconds": 9}})";
    auto play = [&](const std::string& name, std::vector<std::string> extra) {
        const std::string path = (dir.path() / name).string();
        std::vector<std::string> args = {"sim", "--levels", "4", "--json", path};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = run_game(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return records_in(path);
    };
    const auto plain = play("plain", {});
    const auto ads = play("ads", {"--ads"});
    const auto long_ads = play("long", {"--ads", "--config", config});
    ASSERT_EQ(plain.size(), 4u);
    ASSERT_EQ(ads.size(), 4u);
    ASSERT_EQ(long_ads.size(), 4u);
    for (std::size_t i = 0; i < ads.size(); ++i) {
        EXPECT_TRUE(ads[i]["ads"].get<bool>());
        // At most one video for a unit, and the spin's after the win.
        EXPECT_LE(ads[i]["videos"].get<int>(), 2) << ads[i];
        EXPECT_GE(ads[i]["videos"].get<int>(), 1) << "every level here is won, and its spin claimed: " << ads[i];
        EXPECT_DOUBLE_EQ(ads[i]["handling_seconds"].get<double>(), handling_of(ads[i], 5.0)) << ads[i];
        EXPECT_DOUBLE_EQ(long_ads[i]["handling_seconds"].get<double>(), handling_of(long_ads[i], 9.0)) << long_ads[i];
        // A video's length is counted once, as handling: the game does not wait it out.
        EXPECT_EQ(long_ads[i]["game_seconds"], ads[i]["game_seconds"]);
        EXPECT_EQ(plain[i]["videos"], 0);
    }
    EXPECT_EQ(ads[0]["videos"], 2) << "level 1: no coins, so a unit by video; then the spin";
    EXPECT_EQ(ads[0]["purchases"], 1);
    // The spin's video multiplies the first level's earnings at least twice.
    EXPECT_GE(ads[0]["earned"].get<int>(), 2 * plain[0]["earned"].get<int>());

    const std::string no_videos = (dir.path() / "no_videos.json").string();
    std::ofstream(no_videos) << R"({"ads": {"rewarded_available": false}})";
    auto refused = run_game({"sim", "--levels", "2", "--ads", "--config", no_videos});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.err.find("--ads needs rewarded videos"), std::string::npos) << refused.err;
}

TEST(AppSim, BadFlagsAreRefusedWithAMessage) {
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--levels", "3"},     {"--headless", "--seeds", "2"},  {"sim", "--levels", "0"},
        {"sim", "--levels", "5-3"},          {"sim", "--levels", "2-x"},      {"sim", "--jobs", "0"},
        {"sim", "--strategy", "random"},     {"sim", "--seeds", "2", "--profile", "/tmp/x"},
        {"sim", "--attempts", "6", "--give-up", "5"}, {"sim", "--give-up", "0"}, {"sim", "--json"},
        {"--headless", "--json", "x.json"},
    };
    for (const auto& args : cases) {
        auto r = run_game(args);
        EXPECT_EQ(r.exit_code, 2) << args[1] << " " << args[2];
        EXPECT_NE(r.err.find("merge-battle:"), std::string::npos) << r.err;
    }
}

TEST(AppSim, ARecordsFileThatCannotBeWrittenIsAnError) {
    auto r = run_game({"sim", "--levels", "1", "--json", "/nonexistent-folder/records.json"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("cannot write /nonexistent-folder/records.json"), std::string::npos) << r.err;
    EXPECT_NE(row_of(r.out, 1).find("1/1"), std::string::npos) << "the table is still printed: " << r.out;
}

namespace {

// A player far past the templates with a board of its own, whose prices its
// coins never reach (a lost fight still earns a few).
class AppSimBot : public testing_support::SessionFixture {
protected:
    // board: "M3" or "A2" per slot, "" for an empty cell.
    void start_with(int stored_level, const std::vector<std::string>& board, int coin = 0,
                    int unit_price = 2000000000) {
        start();
        platform::Prefs& p = prefs();
        p.set_int("firsttime_genaral", 0);  // an existing player: no first-run board
        p.set_int("level_general", stored_level);
        p.set_int("coin", coin);
        p.set_int("coin_monster", unit_price);
        p.set_int("coin_warrior", unit_price);
        for (int i = 0; i < 15; ++i) {
            const std::string cell = i < static_cast<int>(board.size()) ? board[i] : "";
            p.set_int("monster_type" + std::to_string(i), !cell.empty() && cell[0] == 'M' ? std::stoi(cell.substr(1)) : 0);
            p.set_int("warrior_type" + std::to_string(i), !cell.empty() && cell[0] == 'A' ? std::stoi(cell.substr(1)) : 0);
        }
        boot();
    }
};

}  // namespace

// A locked board is sold out of at once, even with nothing to buy: the unit
// whose loss costs the least strength outside the run of melee levels 1-8 that
// the next purchase (melee, the cheaper at a tie) climbs through, so archer 1;
// and a level not won within the give-up fights ends the seed.
TEST_F(AppSimBot, ALockedBoardIsSoldOutOfAndALevelNotWonInTheGiveUpFightsEndsTheSeed) {
    const std::vector<std::string> distinct = {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8",
                                               "A1", "A2", "A3", "A4", "A5", "A6", "A7"};
    std::vector<std::string> with_pair = distinct;
    with_pair[1] = "M1";  // M1 M1 M3 ...: one merge makes M2, then no pair
    const struct {
        const char* name;
        std::vector<std::string> board;
        int merges, sells;
        int emptied;  // the slot left empty, -1: none
    } cases[] = {{"fifteen different units", distinct, 0, 1, 8}, {"one pair", with_pair, 1, 0, 1}};
    for (const auto& c : cases) {
        start_with(299, c.board);
        const app::SimOptions options{.last_level = 400, .attempts = 2, .give_up = 3};
        std::vector<app::LevelRecord> records;
        std::string error;
        ASSERT_TRUE(app::run_sim(*session, options, records, error)) << c.name << ": " << error;
        ASSERT_EQ(records.size(), 1u) << c.name << ": the seed stops at the level it could not win";
        const app::LevelRecord& r = records[0];
        EXPECT_EQ(r.level, 300) << c.name;
        EXPECT_FALSE(r.won) << c.name;
        EXPECT_EQ(r.fights(), 3) << c.name << ": as many fights as --give-up";
        EXPECT_FALSE(r.locked) << c.name;
        EXPECT_EQ(r.merges, c.merges) << c.name;
        EXPECT_EQ(r.sells, c.sells) << c.name << ": one sale frees a cell for good";
        EXPECT_EQ(r.purchases, 0) << c.name << ": nothing it can pay";
        EXPECT_EQ(r.top_melee, 8) << c.name;
        // What the lost fights earn buys training ranks, a second each.
        EXPECT_DOUBLE_EQ(r.handling_seconds, 1.5 * (c.merges + c.sells) + 1.0 * r.upgrades) << c.name;
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(prefs().get_int("monster_type" + std::to_string(i)) + prefs().get_int("warrior_type" + std::to_string(i)) == 0,
                      i == c.emptied)
                << c.name << ", slot " << i;
    }
}

// The bot keeps the last free cell for a unit that meets its equal: with no
// level-1 unit there it sells first to make room for a pair, and a board of
// top-level units is never sold from, only kept out of a lock.
TEST_F(AppSimBot, TheLastCellWaitsForAPairAndTopUnitsAreKept) {
    std::vector<std::string> tops(14, "M10");
    tops.push_back("M1");
    const std::vector<std::string> from_two = {"M2", "M3", "M4", "M5", "M6", "M7", "M8",
                                               "A2", "A3", "A4", "A5", "A6", "A7", "A8"};
    const struct {
        const char* name;
        std::vector<std::string> board;
        int sells, purchases, merges, top_melee;
    } cases[] = {
        {"fourteen melee 10 and a melee 1", tops, 1, 0, 0, 10},
        {"fourteen units from level 2 and a free cell", from_two, 1, 2, 8, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_with(0, c.board);
        prefs().set_int("coin", 136);  // two melee purchases at 4 and 132, no archer
        prefs().set_int("coin_monster", 4);
        prefs().set_int("coin_warrior", 1000);
        prefs().set_int("count_monster", 10);
        prefs().set_int("count_warrior", 9);
        const app::SimOptions options{.last_level = 1};
        std::vector<app::LevelRecord> records;
        std::string error;
        ASSERT_TRUE(app::run_sim(*session, options, records, error)) << error;
        ASSERT_EQ(records.size(), 1u);
        const app::LevelRecord& r = records[0];
        EXPECT_EQ(r.sells, c.sells);
        EXPECT_EQ(r.purchases, c.purchases);
        EXPECT_EQ(r.merges, c.merges);
        EXPECT_EQ(r.top_melee, c.top_melee);
        EXPECT_FALSE(r.locked);
    }
}

TEST(AppSimBoard, ABoardIsLockedWhenFullWithNoPairBelowItsKindsTop) {
    // cells: "M3" or "A9" per slot, "" for an empty one.
    auto view = [](const std::vector<std::string>& cells) {
        json state;
        state["board"] = json::array();
        for (std::size_t i = 0; i < 15; ++i) {
            const std::string c = i < cells.size() ? cells[i] : "";
            state["board"].push_back({{"slot", i},
                                      {"kind", c.empty() ? "none" : c[0] == 'M' ? "monster" : "warrior"},
                                      {"level", c.empty() ? 0 : std::stoi(c.substr(1))}});
        }
        return app::BoardView::of(nlohmann::ordered_json(state));
    };
    const std::vector<std::string> distinct = {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8",
                                               "A1", "A2", "A3", "A4", "A5", "A6", "A7"};
    auto with = [&](std::vector<std::pair<std::size_t, const char*>> changes) {
        auto b = distinct;
        for (const auto& [slot, unit] : changes) b[slot] = unit;
        return b;
    };
    const struct {
        const char* name;
        std::vector<std::string> cells;
        bool locked;
        std::optional<std::pair<int, int>> pair;
    } cases[] = {
        {"fifteen different units", distinct, true, std::nullopt},
        {"a pair of M3 in slots 2 and 9", with({{9, "M3"}}), false, std::pair{9, 2}},
        {"two melee 10s are no pair", with({{0, "M10"}, {9, "M10"}}), true, std::nullopt},
        {"two archer 9s are no pair", with({{8, "A9"}, {9, "A9"}}), true, std::nullopt},
        {"one free cell", with({{14, ""}}), false, std::nullopt},
        {"an empty board", {}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const app::BoardView b = view(c.cells);
        EXPECT_EQ(b.locked(), c.locked) << c.name;
        EXPECT_EQ(b.pair(), c.pair) << c.name;
    }
    EXPECT_EQ(view(distinct).top(app::BoardView::Kind::archer), 7);
    EXPECT_EQ(view(distinct).count(app::BoardView::Kind::melee), 8);
}

TEST(AppSimRecord, RecordsSurviveTheirLinesAndABadLineIsNamed) {
    const app::LevelRecord won{.level = 7, .seed = 12, .won = true, .fight_seconds = {30.25, 12.017},
                               .game_seconds = 57.9, .handling_seconds = 11.5, .purchases = 4, .merges = 3,
                               .videos = 1, .coins_start = 3000000000LL, .cheaper_price = 388, .top_melee = 5,
                               .top_archer = 4, .earned = 900, .coins_left = 12, .enemies = 6};
    const app::LevelRecord lost{.level = 8, .seed = 12, .fight_seconds = {1, 2, 3}, .locked = true};
    app::SimOptions options{.strategy = app::Strategy::eager, .ads = true};
    std::ostringstream text;
    app::write_records(text, {won, lost}, options);
    std::string error;
    const auto back = app::read_records(text.str(), error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->size(), 2u);
    std::ostringstream again;
    app::write_records(again, *back, options);
    EXPECT_EQ(again.str(), text.str()) << "every member comes back as it was";
    EXPECT_EQ((*back)[0].coins_start, 3000000000LL);
    EXPECT_EQ((*back)[0].fight_seconds, won.fight_seconds);
    const json line = json::parse(lines(text.str())[0]);
    EXPECT_EQ(line["strategy"], "eager");
    EXPECT_FALSE(line["won_first"].get<bool>()) << "two fights";

    const std::string good = app::record_line(won, options);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    const struct {
        std::string line;
        const char* names;
    } bad[] = {
        {"not json", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {replaced("\"merges\":3", "\"merges\":\"3\""), "\"merges\""},
        {replaced("\"fights\":2", "\"fights\":3"), "\"fight_seconds\""},
        {replaced("\"won_first\":false", "\"won_first\":true"), "\"won_first\""},
        {replaced("\"game_seconds\":57.9", "\"game_seconds\":-1"), "\"game_seconds\""},
        {replaced("\"locked\":false,", ""), "\"locked\""},
        {replaced("\"level\":7", "\"level\":0"), "\"level\""},
    };
    for (const auto& b : bad) {
        const auto r = app::read_records(good + "\n\n" + b.line + "\n", error);
        EXPECT_FALSE(r) << b.line;
        EXPECT_NE(error.find("record line 3: "), std::string::npos) << error;
        EXPECT_NE(error.find(b.names), std::string::npos) << b.line << ": " << error;
    }
}

TEST(AppSimReport, RowsSumTheSeedsAndALevelWonLateIsAWall) {
    using app::LevelRecord;
    const std::vector<LevelRecord> one = {
        {.level = 1, .won = true, .fight_seconds = {5}, .game_seconds = 13, .handling_seconds = 2,
         .coins_start = 0, .cheaper_price = 4, .top_melee = 1, .top_archer = 1},
        // Won at the seventh fight: past the five of a wall, but the seed goes on.
        {.level = 2, .won = true, .fight_seconds = {10, 10, 10, 10, 10, 10, 20}, .game_seconds = 150,
         .coins_start = 40, .cheaper_price = 4, .top_melee = 2, .locked = true},
        {.level = 3, .won = false, .fight_seconds = std::vector<double>(20, 4.0), .cheaper_price = 132},
    };
    const std::vector<LevelRecord> two = {
        {.level = 1, .won = true, .fight_seconds = {3, 2}, .game_seconds = 20, .handling_seconds = 5,
         .coins_start = 0, .cheaper_price = 4},
    };
    app::SimOptions o{.last_level = 4, .attempts = 5, .give_up = 20};
    const auto rows = app::summarise({one, two}, o);
    ASSERT_EQ(rows.size(), 3u) << "level 4 was reached by no seed";
    EXPECT_EQ(rows[0].played, 2);
    EXPECT_EQ(rows[0].cleared, 2);
    EXPECT_EQ(rows[0].first_wins, 1);
    EXPECT_DOUBLE_EQ(rows[0].mean_fights, 1.5);
    EXPECT_DOUBLE_EQ(rows[0].median_seconds, 3.0) << "median of 2, 3 and 5 s";
    EXPECT_DOUBLE_EQ(rows[0].mean_level_seconds, 20.0) << "(13 + 2 + 20 + 5) / 2";
    EXPECT_EQ(rows[1].cleared, 0) << "won, but not within the five fights";
    EXPECT_EQ(rows[1].most_fights, 7);
    EXPECT_DOUBLE_EQ(rows[1].median_coin_ratio, 10.0);
    EXPECT_EQ(rows[1].locked, 1);
    const auto summary = app::summary_of(rows, {one, two}, o);
    EXPECT_EQ(summary.first_wall, 2);
    EXPECT_EQ(summary.walls, 2) << "levels 2 and 3 of the first seed";
    EXPECT_EQ(summary.gave_up, 1);
    EXPECT_EQ(summary.locked, 1);
    EXPECT_EQ(summary.fights, 30);
    EXPECT_EQ(summary.cleared_by_all, 1);
    EXPECT_EQ(summary.most_fights, 20);
    EXPECT_EQ(summary.most_fights_level, 3);
}

// The bot's training: the cheaper rank (melee on a tie) while the coins left
// still pay for the next unit the board can take (a locked board is sold from
// first, so there always is one).
TEST_F(AppSimBot, TrainingIsBoughtWithTheCoinsBeyondTheNextUnit) {
    const std::vector<std::string> locked = {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8",
                                             "A1", "A2", "A3", "A4", "A5", "A6", "A7"};
    std::vector<std::string> one_free = locked;
    one_free.back() = "";
    const struct {
        const char* name;
        std::vector<std::string> board;
        int coin, unit_price;
        int upgrades, purchases;
        int rank_melee, rank_archer;
    } cases[] = {
        // The locked board sells its melee 1 first; then as with a free cell.
        {"a locked board sells, then keeps the next unit's price", locked, 1000, 500, 1, 1, 1, 0},
        // 1000 - 300 keeps 700 for a unit of 500; a second rank would leave too little.
        {"a free cell keeps the next unit's price", one_free, 1000, 500, 1, 1, 1, 0},
        {"coins that only pay the next unit buy no rank", one_free, 700, 500, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_with(299, c.board, c.coin, c.unit_price);
        const app::SimOptions options{.last_level = 400, .attempts = 1, .give_up = 1};
        std::vector<app::LevelRecord> records;
        std::string error;
        ASSERT_TRUE(app::run_sim(*session, options, records, error)) << error;
        ASSERT_EQ(records.size(), 1u);
        const app::LevelRecord& r = records[0];
        EXPECT_EQ(r.upgrades, c.upgrades);
        EXPECT_EQ(r.purchases, c.purchases);
        EXPECT_EQ(prefs().get_int("rank_melee"), c.rank_melee);
        EXPECT_EQ(prefs().get_int("rank_archer"), c.rank_archer);
        EXPECT_DOUBLE_EQ(r.handling_seconds, 1.0 * (r.purchases + r.upgrades) + 1.5 * (r.merges + r.sells));
    }
}

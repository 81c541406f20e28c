// scripts/balance_targets.py, the acceptance test of the balancing work, on
// records written by the simulator's own writer: a set of plays that meets
// every target passes every row, and each fault, made on its own, fails its
// row and no other. Faults sit at the edges of the targets where the wording
// fixes one (90 % of twenty levels, 2.5 fights on average, a gap of 25).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>

#include "app/sim_record.hpp"
#include "support/process.hpp"
#include "support/session_fixture.hpp"

using app::LevelRecord;
using app::Strategy;
using testing_support::lines;
using testing_support::run_program;
using testing_support::TempDir;

namespace {

// The edits below reach level 160 of the patient bot's records, so a smaller value would have them
// index past the end.
constexpr int kLast = 200;  // the endless rows' last level, for speed (the script's default is 1000)
const std::vector<std::uint64_t> kSeeds = {1, 2};

// One bot's plays. Each seed holds its records in level order from 1 without gaps, so level n sits
// at index n - 1; level_of relies on that.
struct Play {
    Strategy strategy;
    bool ads;
    std::map<std::uint64_t, std::vector<LevelRecord>> seeds;
};

// A level as the targets want it: tension from 21 on (the normal levels
// ending in 8 and 9 take a second fight: 7 of 9), half the bosses won at the
// first fight, coins three times the price, a new top unit every 20 levels
// and an upgrade rank between, and a time that grows by 15 % a band to 100.
LevelRecord good_level(std::uint64_t seed, int level) {
    // Only the seed field depends on the seed, so both seeds play identically until an edit
    // changes one of them.
    LevelRecord r{.level = level, .seed = seed, .won = true};
    const bool boss = level % 10 == 0;
    // Level 20 takes two fights and level 10 one; 28 takes two, 18 one. Past 100 every level is
    // won at the first fight.
    const bool second_fight = (boss && level <= 100 && level % 20 == 0) ||
                              (!boss && level > 20 && level <= 100 && level % 10 >= 8);
    r.fight_seconds.assign(second_fight ? 2 : 1, 10.0);
    // Levels 1-10 are band 0 and 91-100 band 9; without the - 1, level 10 would fall into the next
    // band.
    const int band = (level - 1) / 10;
    // The power stops at band 9, about 70.4 s, and later bands add half a second each: level 200
    // is band 19, so about 75.4 s.
    const double seconds = 20.0 * std::pow(1.15, std::min(band, 9)) + 0.5 * std::max(0, band - 9);
    r.game_seconds = 0.8 * seconds;
    r.handling_seconds = 0.2 * seconds;
    // Set before coins_start, which is computed from it. Level 1 gives a price of 132 and 396
    // coins.
    r.cheaper_price = 4 + 128LL * level;
    r.coins_start = 3 * r.cheaper_price;
    // Level 100 gives 6 for both kinds. Melee reaches its cap of 10 at level 180, archers their
    // cap of 9 at 160.
    r.top_melee = std::min(10, 1 + level / 20);
    r.top_archer = std::min(9, 1 + level / 20);
    r.upgrades = level % 20 == 10 ? 1 : 0;
    return r;
}

// The eight bots; the one-kind bots meet a wall (twenty fights lost) at 50 and 80.
std::vector<Play> good_plays() {
    std::vector<Play> plays;
    for (Strategy s : {Strategy::patient, Strategy::eager, Strategy::melee, Strategy::archers})
        for (bool ads : {false, true}) {
            Play p{.strategy = s, .ads = ads};
            // 0 means no wall: the bot plays on to kLast. Otherwise the wall level is the last one
            // recorded, and it is not won.
            const int wall = s == Strategy::melee ? 50 : s == Strategy::archers ? 80 : 0;
            for (std::uint64_t seed : kSeeds)
                for (int level = 1; level <= (wall ? wall : kLast); ++level) {
                    LevelRecord r = good_level(seed, level);
                    if (level == wall) {
                        r.won = false;
                        r.fight_seconds.assign(20, 5.0);
                    }
                    p.seeds[seed].push_back(r);
                }
            plays.push_back(std::move(p));
        }
    return plays;
}

// The reference points into the vector and holds only while no play is added or removed. A missing
// play is a non-fatal failure, so something must still be returned; the first play serves, which
// needs a vector that is not empty.
Play& play_of(std::vector<Play>& plays, Strategy s, bool ads) {
    for (Play& p : plays)
        if (p.strategy == s && p.ads == ads) return p;
    ADD_FAILURE() << "no such play";
    return plays.front();
}

// The level must have been recorded for that seed: there is no bounds check, and an unknown seed
// would get a new, empty list.
LevelRecord& level_of(std::vector<Play>& plays, Strategy s, bool ads, std::uint64_t seed, int level) {
    return play_of(plays, s, ads).seeds[seed][static_cast<std::size_t>(level - 1)];
}

// The patient bot without ads, the one most edits change.
LevelRecord& patient(std::vector<Play>& plays, std::uint64_t seed, int level) {
    return level_of(plays, Strategy::patient, false, seed, level);
}

// Replaces the whole list and leaves won and game_seconds alone. On a won level, n fights mean n -
// 1 losses and then the win, with the level's recorded time unchanged.
void fights(LevelRecord& r, int n) { r.fight_seconds.assign(static_cast<std::size_t>(n), 10.0); }

struct Outcome {
    int exit_code = -1;
    std::map<std::string, std::string> results;  // measure -> PASS, FAIL or NOT MEASURED
    std::string out, err;

    // A missing row comes back as a text that equals no real result, so the comparison fails and
    // shows why.
    [[nodiscard]] std::string result(const std::string& row) const {
        const auto it = results.find(row);
        return it == results.end() ? "(no such row)" : it->second;
    }
};

// Writes each play to its own file, runs the script on all of them and reads its table back. The
// default speed is there because without one the speed row is not measured and the exit code is 1.
Outcome check(const std::vector<Play>& plays, const std::vector<std::string>& extra = {"--speed", "100"}) {
    TempDir dir;
    std::vector<std::string> args = {std::string(MB_TESTS_DIR) + "/../scripts/balance_targets.py", "--last",
                                     std::to_string(kLast)};
    args.insert(args.end(), extra.begin(), extra.end());
    for (const Play& p : plays) {
        const std::string path = (dir.path() / (std::string(app::strategy_name(p.strategy)) + (p.ads ? "-ads" : ""))).string();
        // Closed at the end of each pass of the loop, so every file is complete before the script
        // reads it.
        std::ofstream out(path);
        for (const auto& [seed, records] : p.seeds) app::write_records(out, records, {.strategy = p.strategy, .ads = p.ads});
        args.push_back(path);
    }
    auto r = run_program("python3", args);
    Outcome o{.exit_code = r.exit_code, .out = r.out, .err = r.err};
    for (const std::string& l : lines(r.out)) {
        // A row is the result in the first 12 columns, just wide enough for "NOT MEASURED", a
        // separator, then the measure from column 13 up to the target text. Other lines are
        // skipped.
        const auto target = l.find("  target: ");
        if (l.size() < 13 || target == std::string::npos) continue;
        std::string result = l.substr(0, 12), measure = l.substr(13, target - 13);
        // Cuts the padding after the last character that is not a space, so "PASS" compares equal.
        result.erase(result.find_last_not_of(' ') + 1);
        measure.erase(measure.find_last_not_of(' ') + 1);
        o.results[measure] = result;
    }
    return o;
}

// The measures exactly as the script prints them. The cases below pick their row by index, so the
// order matters too.
const char* const kRows[] = {
    "first-fight win rate, levels 1-5",
    "normal levels 6-20",
    "normal levels 21-100, every band of ten",
    "all boss levels to 100, together",
    "the levels after a boss (11, 21, ... 101), together",
    "every level from 1 to 200",
    "coins at level start / the cheaper unit price",
    "growth",
    "time per level with handling",
    "board lock",
    "ads help, not replace",
    "both kinds matter",
    "sim speed",
};

}  // namespace

TEST(AppSimTargets, PlaysThatMeetEveryTargetPassEveryRow) {
    const Outcome o = check(good_plays());
    EXPECT_EQ(o.exit_code, 0) << o.out << o.err;
    for (const char* row : kRows) EXPECT_EQ(o.result(row), "PASS") << row << "\n" << o.out;
    // Catches a row the script prints that kRows does not list.
    EXPECT_EQ(o.results.size(), std::size(kRows)) << o.out;
}

TEST(AppSimTargets, EachFaultFailsItsRowAndNoOther) {
    using Edit = std::function<void(std::vector<Play>&)>;
    const struct {
        const char* name;
        const char* row;  // null: a change at the edge of a target, which still passes
        Edit edit;
    } cases[] = {
        {"level 3 lost once", kRows[0], [](auto& p) { fights(patient(p, 2, 3), 2); }},
        {"three normal levels of 6-20 lost once (88 %)", kRows[1],
         [](auto& p) {
             // Levels 6-20 hold 13 normal levels, 26 over two seeds: three losses leave 23 of 26,
             // two leave 24.
             for (int l : {15, 16, 17}) fights(patient(p, 1, l), 2);
         }},
        {"two of them (92 %)", nullptr,
         [](auto& p) {
             for (int l : {15, 16}) fights(patient(p, 1, l), 2);
         }},
        {"a band of ten with no loss", kRows[2],
         [](auto& p) {
             // Takes away the second fights that good_level gives 58 and 59, so all of 51-60's
             // normal levels are won at once.
             for (std::uint64_t s : kSeeds)
                 for (int l : {58, 59}) fights(patient(p, s, l), 1);
         }},
        {"a boss at level 10 counts as normal nowhere", nullptr, [](auto& p) { fights(patient(p, 1, 10), 2); }},
        {"every boss won at the first fight", kRows[3],
         [](auto& p) {
             for (std::uint64_t s : kSeeds)
                 for (int l = 20; l <= 100; l += 20) fights(patient(p, s, l), 1);
         }},
        {"bosses lost four times: 2.5 fights on average", nullptr,
         [](auto& p) {
             // Five of the ten bosses take four fights and five take one: 25 / 10 = 2.5. With five
             // fights it is 30 / 10 = 3.
             for (std::uint64_t s : kSeeds)
                 for (int l = 20; l <= 100; l += 20) fights(patient(p, s, l), 4);
         }},
        {"bosses lost five times: 3 fights on average", kRows[3],
         [](auto& p) {
             for (std::uint64_t s : kSeeds)
                 for (int l = 20; l <= 100; l += 20) fights(patient(p, s, l), 5);
         }},
        {"three levels after a boss lost once (85 %)", kRows[4],
         [](auto& p) {
             // Ten levels with two seeds make 20, so 17 are left. The three lie in different
             // bands, so no band of ten gains more than one loss.
             fights(patient(p, 1, 41), 2);
             fights(patient(p, 1, 61), 2);
             fights(patient(p, 2, 101), 2);
         }},
        {"two of them (90 %)", nullptr,
         [](auto& p) {
             fights(patient(p, 1, 41), 2);
             fights(patient(p, 2, 101), 2);
         }},
        {"level 150 won at the sixth fight", kRows[5], [](auto& p) { fights(patient(p, 1, 150), 6); }},
        {"coins six times the price in 31-40", kRows[6],
         [](auto& p) {
             for (std::uint64_t s : kSeeds)
                 for (int l = 31; l <= 40; ++l) patient(p, s, l).coins_start = 6 * patient(p, s, l).cheaper_price;
         }},
        {"eleven times in 151-160", kRows[6],
         [](auto& p) {
             // The allowed ratio is wider here than in 31-40, where six already fails: nine passes
             // and eleven does not.
             for (std::uint64_t s : kSeeds)
                 for (int l = 151; l <= 160; ++l) patient(p, s, l).coins_start = 11 * patient(p, s, l).cheaper_price;
         }},
        {"nine times in 151-160", nullptr,
         [](auto& p) {
             for (std::uint64_t s : kSeeds)
                 for (int l = 151; l <= 160; ++l) patient(p, s, l).coins_start = 9 * patient(p, s, l).cheaper_price;
         }},
        // M6 comes at level 100; M7 at 120 and the ranks at 110 and 130 are held back.
        {"no growth from 100 to 126", kRows[7],
         [](auto& p) {
             // Level 100 already has unit 6, so holding 6 through 125 puts the next growth at 126,
             // a gap of 26. The case below stops at 124 and gives exactly 25.
             for (int l = 101; l <= 125; ++l) {
                 patient(p, 2, l).top_melee = patient(p, 2, l).top_archer = 6;
                 patient(p, 2, l).upgrades = 0;
             }
         }},
        {"no growth from 100 to 125", nullptr,
         [](auto& p) {
             for (int l = 101; l <= 124; ++l) {
                 patient(p, 2, l).top_melee = patient(p, 2, l).top_archer = 6;
                 patient(p, 2, l).upgrades = 0;
             }
         }},
        {"30 s a level at 1-10", kRows[8],
         [](auto& p) {
             // The level's 20 s, 16 of game and 4 of handling, become 30.
             for (std::uint64_t s : kSeeds)
                 for (int l = 1; l <= 10; ++l) patient(p, s, l).game_seconds += 10;
         }},
        {"a band twice the one before", kRows[8],
         [](auto& p) {
             // Only the game's 80 % is scaled, so the band takes 2.2 times its usual time: about
             // 77 s against 30 s in the band before.
             for (std::uint64_t s : kSeeds)
                 for (int l = 41; l <= 50; ++l) patient(p, s, l).game_seconds *= 2.5;
         }},
        {"a locked board of the eager bot with ads", kRows[9],
         [](auto& p) { level_of(p, Strategy::eager, true, 1, 77).locked = true; }},
        {"the eager bot without ads not played", kRows[9],
         [](auto& p) { play_of(p, Strategy::eager, false).seeds.clear(); }},
        {"melee 5 by video at level 5, at 80 without", kRows[10],
         [](auto& p) {
             // Without ads, good_level gives melee 5 first at level 80 (1 + 80 / 20).
             for (int l = 5; l <= 20; ++l) level_of(p, Strategy::patient, true, 1, l).top_melee = 5;
         }},
        {"archers' wall at 150 of the mixed bot's 200", kRows[11],
         [](auto& p) {
             Play& a = play_of(p, Strategy::archers, false);
             for (std::uint64_t s : kSeeds) {
                 // The old wall at 80 becomes an ordinary win first, while it is still the last
                 // record; then the levels up to 150 are added.
                 a.seeds[s].back().won = true;
                 fights(a.seeds[s].back(), 1);
                 for (int l = 81; l <= 150; ++l) a.seeds[s].push_back(good_level(s, l));
                 // This record stays won: six fights make the wall here, not a lost level.
                 fights(a.seeds[s].back(), 6);
             }
         }},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so no edit carries over into the next.
        std::vector<Play> plays = good_plays();
        c.edit(plays);
        const Outcome o = check(plays);
        EXPECT_EQ(o.exit_code, c.row ? 1 : 0) << c.name << "\n" << o.out << o.err;
        // A null row short-circuits before the string is built from it, and then every row is
        // expected to pass.
        for (const char* row : kRows)
            EXPECT_EQ(o.result(row), c.row && std::string(row) == c.row ? "FAIL" : "PASS") << c.name << ": " << row
                                                                                            << "\n" << o.out;
    }
}

TEST(AppSimTargets, SpeedIsJudgedOnlyWhenMeasured) {
    const std::vector<Play> plays = good_plays();
    // These arguments replace check's default, so the empty list runs the script with no speed at
    // all; that counts against the exit code just as a failed target does.
    const struct {
        std::vector<std::string> args;
        const char* result;
        int exit_code;
    } cases[] = {{{"--speed", "119"}, "PASS", 0}, {{"--speed", "121"}, "FAIL", 1}, {{}, "NOT MEASURED", 1}};
    for (const auto& c : cases) {
        const Outcome o = check(plays, c.args);
        EXPECT_EQ(o.result("sim speed"), c.result) << o.out;
        EXPECT_EQ(o.exit_code, c.exit_code) << o.out;
    }
}

TEST(AppSimTargets, ABadRecordFileIsNamed) {
    TempDir dir;
    const std::string path = (dir.path() / "broken.json").string();
    std::ofstream(path) << app::record_line(good_level(1, 1), {}) << "\n{\"level\": 2}\n";
    auto r = run_program("python3", {std::string(MB_TESTS_DIR) + "/../scripts/balance_targets.py", path});
    // An unreadable record exits with 2, distinct from the 1 of a missed target.
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find(path + ": line 2: no \"seed\""), std::string::npos) << r.err;
}

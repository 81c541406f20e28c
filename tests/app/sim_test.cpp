// The balance simulator through the binary: its table, its chart files, its
// strategies, and the promise that a seed's table does not depend on how many
// worker processes played it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/sim_report.hpp"
#include "support/process.hpp"
#include "support/session_fixture.hpp"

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

}  // namespace

TEST(AppSim, PlaysTheFirstLevelsAndWritesTheTableAndTheChart) {
    TempDir dir;
    // A path without an extension: the two files are looked for below at this path plus ".svg" and
    // ".png".
    const std::string chart = (dir.path() / "chart").string();
    auto r = run_game({"sim", "--levels", "3", "--seed", "3", "--chart", chart});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("level  cleared  1st win  fights"), std::string::npos) << r.out;
    for (int level = 1; level <= 3; ++level) {
        const std::string row = row_of(r.out, level);
        // One seed was played, so 1/1 cleared and 100% won at the first fight. The spaces between
        // them are the table's column padding, so a change of column width breaks this match.
        EXPECT_NE(row.find("1/1     100%"), std::string::npos) << "the first levels are won at the first fight: " << row;
    }
    EXPECT_TRUE(row_of(r.out, 4).empty()) << "nothing past the last level asked for";
    EXPECT_NE(r.out.find("3 of 3 levels cleared by every seed"), std::string::npos) << r.out;

    const std::string svg = file_text(chart + ".svg");
    // rfind from position 0 is a prefix test: the file must begin with the tag, not just contain
    // it.
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("Fights to clear"), std::string::npos);
    const std::string png = file_text(chart + ".png");
    // The PNG signature is eight bytes long and has the letters "PNG" at bytes 1 to 3. The size is
    // asserted first because substr throws when its start lies past the end.
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");

    // This run leaves out the chart flag, so it also shows that writing the chart changes nothing
    // in the printed output.
    EXPECT_EQ(run_game({"sim", "--levels", "3", "--seed", "3"}).out, r.out) << "same seed, same table";
}

TEST(AppSim, SeveralSeedsGiveTheSameTableWithOneJobAsWithFour) {
    const std::vector<std::string> args = {"sim", "--levels", "6", "--seeds", "4", "--seed", "11"};
    auto with = [&](const char* jobs) {
        // Works on a copy of the shared arguments, so the two runs differ in the job count and in
        // nothing else.
        auto a = args;
        a.insert(a.end(), {"--jobs", jobs});
        return run_game(a);
    };
    auto one = with("1"), four = with("4");
    ASSERT_EQ(one.exit_code, 0) << one.err;
    ASSERT_EQ(four.exit_code, 0) << four.err;
    EXPECT_EQ(four.out, one.out);
    EXPECT_NE(row_of(one.out, 1).find("4/4"), std::string::npos) << one.out;
    // Each seed is its own player: four seeds are not four copies of the first.
    auto first = run_game({"sim", "--levels", "6", "--seed", "11"});
    EXPECT_NE(first.out, one.out);
}

TEST(AppSim, StrategiesBuyTheirKindAndAdsPayForUnitsAndTheSpin) {
    // The starting board holds one unit of each kind; a bot buying one kind
    // never merges the other, so its strongest unit of that kind stays level 1.
    auto melee = run_game({"sim", "--levels", "4", "--strategy", "melee"});
    auto archers = run_game({"sim", "--levels", "4", "--strategy", "archers"});
    ASSERT_EQ(melee.exit_code, 0) << melee.err;
    ASSERT_EQ(archers.exit_code, 0) << archers.err;
    // The spaces round the name keep A1 from matching A10 or a longer field. An unmerged archer
    // must still read A1 at level 4, while M1 must be gone because the melee bot has merged by
    // then.
    EXPECT_NE(row_of(melee.out, 4).find(" A1 "), std::string::npos) << melee.out;
    EXPECT_EQ(row_of(melee.out, 4).find(" M1 "), std::string::npos) << melee.out;
    EXPECT_NE(row_of(archers.out, 4).find(" M1 "), std::string::npos) << archers.out;

    auto plain = run_game({"sim", "--levels", "2"});
    auto ads = run_game({"sim", "--levels", "2", "--ads"});
    ASSERT_EQ(ads.exit_code, 0) << ads.err;
    EXPECT_NE(ads.out.find("ads on"), std::string::npos);
    // The spin's video multiplies the first level's earnings at least twice.
    std::istringstream p(row_of(plain.out, 1)), a(row_of(ads.out, 1));
    std::string field;
    std::vector<std::string> pf, af;
    while (p >> field) pf.push_back(field);
    while (a >> field) af.push_back(field);
    // The earnings are the seventh field of a row when it is split at whitespace, so index 6 needs
    // at least seven fields. A missing row gives none and stops the test here.
    ASSERT_GE(pf.size(), 7u);
    ASSERT_GE(af.size(), 7u);
    EXPECT_GE(std::stoi(af[6]), 2 * std::stoi(pf[6])) << "earned: " << plain.out << ads.out;
}

TEST(AppSim, BadFlagsAreRefusedWithAMessage) {
    // A case needs at least three arguments, because the failure message below prints the second
    // and the third.
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--levels", "3"},     {"--headless", "--seeds", "2"},  {"sim", "--levels", "0"},
        {"sim", "--levels", "5-3"},          {"sim", "--levels", "2-x"},      {"sim", "--jobs", "0"},
        {"sim", "--strategy", "random"},     {"sim", "--seeds", "2", "--profile", "/tmp/x"},
    };
    for (const auto& args : cases) {
        auto r = run_game(args);
        EXPECT_EQ(r.exit_code, 2) << args[1] << " " << args[2];
        EXPECT_NE(r.err.find("merge-battle:"), std::string::npos) << r.err;
    }
}

TEST(AppSimReport, RecordsSurviveTheirTextFormAndRowsSumTheSeeds) {
    std::vector<app::LevelRecord> one = {
        {.level = 1, .won = true, .fight_frames = {300}, .earned = 20, .top_melee = 1, .top_archer = 1,
         .coins_left = 20, .enemies = 1},
        {.level = 2, .won = false, .fight_frames = {600, 900}, .earned = 70, .top_melee = 2, .top_archer = 0,
         .coins_left = 5, .enemies = 2}};
    std::ostringstream text;
    app::write_records(text, one);
    auto back = app::read_records(text.str());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    // The second record carries two fights, which checks that a list of varying length comes back
    // whole and in order.
    EXPECT_EQ((*back)[1].fight_frames, (std::vector<long>{600, 900}));
    EXPECT_FALSE(app::read_records("1 1 1 20 1 1 20 2 300\n")) << "a record with a missing fight";

    std::vector<app::LevelRecord> two = {
        {.level = 1, .won = true, .fight_frames = {120, 180}, .earned = 40, .coins_left = 0, .enemies = 1}};
    app::SimOptions o;
    // The range asked for goes up to level 3 while the records stop at level 2, so a level nobody
    // reached must give no row.
    o.last_level = 3;
    // The last argument is the frame rate: 300, 120 and 180 frames at 60 a second are the 5, 2 and
    // 3 seconds of the median below.
    const auto rows = app::summarise({one, two}, o, 60);
    ASSERT_EQ(rows.size(), 2u) << "level 3 was reached by no seed";
    EXPECT_EQ(rows[0].played, 2);
    EXPECT_EQ(rows[0].cleared, 2);
    // Both runs cleared level 1, but the second needed two fights, so one first win is counted and
    // the mean is (1 + 2) / 2 = 1.5 fights.
    EXPECT_EQ(rows[0].first_wins, 1);
    EXPECT_DOUBLE_EQ(rows[0].mean_fights, 1.5);
    EXPECT_DOUBLE_EQ(rows[0].median_seconds, 3.0) << "median of 2, 3 and 5 s";
    // The second run has no record for level 2, so it does not count as having played it.
    EXPECT_EQ(rows[1].played, 1);
    EXPECT_EQ(rows[1].cleared, 0);
    const auto summary = app::summary_of(rows, 2, o);
    // Level 2 was played and not cleared, so it is the first stall. The fights are 1 + 2 on level
    // 1 and 2 on level 2, five in all, lost ones included.
    EXPECT_EQ(summary.first_stall, 2);
    EXPECT_EQ(summary.fights, 5);
    EXPECT_EQ(summary.cleared_by_all, 1);
}

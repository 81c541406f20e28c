// The window's log file: one file per run in the profile folder, the newest
// few runs kept, an unwritable folder reported without losing the log; lines
// that come again and again are counted in it, not repeated, and a run's file
// is capped. The memory log the driver reads keeps every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "battle/battle_fixture.hpp"
#include "devices/log.hpp"
#include "support/temp_dir.hpp"
#include "ui/UiManager.hpp"

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Newlines are dropped, and a missing file gives no lines at all.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(LogFile, EachRunWritesItsOwnFileAndOnlyTheNewestRunsAreKept) {
    testsupport::TempDir dir;
    // The log is destroyed at the end of each turn, so every turn stands for a complete run. Each
    // new run pushes the older files up by one: after six runs with 2 older ones kept, log.txt
    // holds run 6, log.1.txt run 5 and log.2.txt run 4, while runs 1 to 3 are gone.
    for (int run = 1; run <= 6; ++run) {
        platform::Log log;
        std::string error;
        ASSERT_TRUE(log.write_runs_to(dir.path(), 2, error)) << error;
        log.info("run " + std::to_string(run));
        EXPECT_EQ(log.take().size(), 1u) << "the lines stay readable in memory too";
    }
    EXPECT_EQ(read(dir.path() / "log.txt"), "run 6\n");
    EXPECT_EQ(read(dir.path() / "log.1.txt"), "run 5\n");
    EXPECT_EQ(read(dir.path() / "log.2.txt"), "run 4\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "log.3.txt")) << "older runs are removed";
}

TEST(LogFile, AFolderThatCannotBeWrittenIsAMessageAndTheLogGoesOn) {
    testsupport::TempDir dir;
    // A plain file where the folder should be makes the failure hold for root too, whom permission
    // bits would not stop.
    std::ofstream(dir.path() / "file") << "x";
    platform::Log log;
    std::string error;
    EXPECT_FALSE(log.write_runs_to(dir.path() / "file", 4, error));
    EXPECT_NE(error.find("log.txt"), std::string::npos) << error;
    log.info("still here");
    EXPECT_EQ(log.take(), std::vector<std::string>{"still here"});
}

TEST(LogLines, EachTakeHandsOutTheLinesSinceTheLastOneAndHistoryKeepsThemAll) {
    platform::Log log;
    log.info("a");
    log.info("b");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(log.take().empty()) << "a line is handed out once";
    log.info("c");
    EXPECT_EQ(log.take(), std::vector<std::string>{"c"});
    EXPECT_EQ(log.history(), (std::vector<std::string>{"a", "b", "c"})) << "taking leaves the history as it was";
}

TEST(LogLines, AWindowSessionThatNobodyTakesFromHoldsABoundedLog) {
    platform::Log log;
    log.info("first");
    // With "first" this makes 50001 lines, well over the 20000 that may stay, so the oldest have
    // to be dropped.
    for (int i = 0; i < 50000; ++i) log.info(std::to_string(i));
    EXPECT_LE(log.history().size(), 20000u);
    EXPECT_EQ(log.history().back(), "49999");
    const std::vector<std::string> taken = log.take();
    ASSERT_FALSE(taken.empty());
    // Nothing was taken before, so the take must match the kept history exactly; lines dropped
    // before anyone took them are not handed out.
    EXPECT_EQ(taken.size(), log.history().size()) << "the newest lines that are still kept, in order";
    EXPECT_EQ(taken.back(), "49999");
    // The position of the last take has to stay right after old lines were dropped: one new line
    // gives exactly one line back.
    log.info("after");
    EXPECT_EQ(log.take(), std::vector<std::string>{"after"});
}

// Each case: the lines logged in order ("finish*3" is three of them) and the
// file they leave once the log is closed.
TEST(LogFile, ALineThatComesAgainIsCountedOnceItsRunEnds) {
    // The first line of a run is written as it is and only the rest are counted, so "finish*240"
    // leaves "finish" and a count of 239. A run is broken by any different line, which is why "a",
    // "b", "a" has no count.
    const struct {
        const char* what;
        std::vector<std::string> logged;
        std::string file;
    } cases[] = {
        {"a walker's frames", {"reached", "finish*240", "coins"},
         "reached\nfinish\nfinish (repeated 239 more times)\ncoins\n"},
        {"one repeat", {"finish*2", "you win"}, "finish\nfinish (repeated 1 more time)\nyou win\n"},
        {"runs broken by other lines", {"finish*3", "coins", "finish*2"},
         "finish\nfinish (repeated 2 more times)\ncoins\nfinish\nfinish (repeated 1 more time)\n"},
        {"no repeats", {"a", "b", "a"}, "a\nb\na\n"},
        {"empty lines repeat too", {"*3", "x"}, "\n (repeated 2 more times)\nx\n"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        std::size_t logged = 0;
        {
            // The log lives in an inner block so that it is closed before the file is compared.
            // The third case ends on a repeat, with no later line to end that run, and its count
            // is still expected in the file.
            platform::Log log;
            std::string error;
            ASSERT_TRUE(log.write_runs_to(dir.path(), 0, error)) << error;
            for (const std::string& entry : c.logged) {
                // Without a star, find gives npos, so substr(0, npos) is the whole entry, logged
                // once. For "*3" the star is at 0 and the text is empty, logged three times.
                const std::size_t star = entry.find('*');
                const int times = star == std::string::npos ? 1 : std::stoi(entry.substr(star + 1));
                for (int i = 0; i < times; ++i) log.info(entry.substr(0, star));
                logged += static_cast<std::size_t>(times);
            }
            EXPECT_EQ(log.take().size(), logged) << c.what << ": the memory log keeps every line";
        }
        EXPECT_EQ(read(dir.path() / "log.txt"), c.file) << c.what;
    }
}

TEST(LogFile, ARunsFileMovesToLogOldPastItsCapAndNoLineIsLostAtTheSeam) {
    testsupport::TempDir dir;
    // The 500 lines take 4390 bytes (10 of 7, 90 of 8 and 400 of 9), so a cap of 1000 forces
    // several moves and log.old.txt is replaced along the way.
    constexpr std::uintmax_t kCap = 1000;
    constexpr int kLines = 500;
    {
        platform::Log log;
        std::string error;
        ASSERT_TRUE(log.write_runs_to(dir.path(), 2, error, kCap)) << error;
        for (int i = 0; i < kLines; ++i) {
            log.info("line " + std::to_string(i));
            // Checked after each line, because a file that grew past the cap for a moment would be
            // hidden by the next move.
            ASSERT_LE(std::filesystem::file_size(dir.path() / "log.txt"), kCap) << "after line " << i;
        }
    }
    EXPECT_LE(std::filesystem::file_size(dir.path() / "log.old.txt"), kCap);
    const std::vector<std::string> newest = lines_of(dir.path() / "log.txt");
    const std::vector<std::string> older = lines_of(dir.path() / "log.old.txt");
    // At least a note and one line in each part, which the front(), back() and begin() + 1 below
    // rely on.
    ASSERT_GE(newest.size(), 2u);
    ASSERT_GE(older.size(), 2u);
    EXPECT_EQ(newest.front(), "(the earlier lines of this run are in log.old.txt)");
    EXPECT_EQ(older.front(), newest.front()) << "the old part was itself a follow-on";
    EXPECT_EQ(newest.back(), "line " + std::to_string(kLines - 1));
    // The two parts run on from one to the other.
    std::vector<std::string> both(older.begin() + 1, older.end());
    both.insert(both.end(), newest.begin() + 1, newest.end());
    // The first surviving number is read from the file, not assumed, since earlier parts were
    // replaced; substr(5) skips "line ". From there each number must be one higher, so a line lost
    // or doubled at the seam fails.
    const int first = std::stoi(both.front().substr(5));
    for (std::size_t i = 0; i < both.size(); ++i) EXPECT_EQ(both[i], "line " + std::to_string(first + static_cast<int>(i)));

    // The next run keeps the newest part as log.1.txt; the older part goes.
    platform::Log next;
    std::string error;
    ASSERT_TRUE(next.write_runs_to(dir.path(), 2, error, kCap)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "log.old.txt"));
    EXPECT_EQ(lines_of(dir.path() / "log.1.txt"), newest);
}

TEST(LogFile, TheDefaultCapIsOneMebibyte) {
    testsupport::TempDir dir;
    platform::Log log;
    std::string error;
    ASSERT_TRUE(log.write_runs_to(dir.path(), 0, error)) << error;
    const std::string line(99, 'x');  // 100 bytes with its newline; no two alike
    // The changing last digit keeps neighbouring lines different, so none is folded into a count.
    // Each line takes 101 bytes with its digit and newline, and 11000 of them make 1111000, past
    // the 1048576 of one mebibyte, so the file has to move once.
    for (int i = 0; i < 11000; ++i) log.info(line + std::to_string(i % 10));
    EXPECT_LE(std::filesystem::file_size(dir.path() / "log.txt"), std::uintmax_t{1} << 20);
    // The old part must be nearly full: 10381 lines of 101 bytes are 1048481, only 95 short of the
    // cap. A move made much too early would fail here.
    EXPECT_GT(std::filesystem::file_size(dir.path() / "log.old.txt"), (std::uintmax_t{1} << 20) - 200);
}

}  // namespace

// A player melee unit walking to an enemy archer says "finish" on every frame
// of its walk: the driver's log has every one, the run's file a count.
struct LogWalker : testing_support::BattleFixture {};

TEST_F(LogWalker, AWalkToAnArcherLeavesAFewLinesInTheFileAndEveryFrameInMemory) {
    open_arena();
    testsupport::TempDir dir;
    std::string error;
    // The file is attached before any unit exists, so it receives the lines of the whole battle.
    ASSERT_TRUE(session->log().write_runs_to(dir.path(), 0, error)) << error;
    melee(false, {0, 0, 0}, stats(50, 1, 1.0f));
    melee(false, {1, 0, 0}, stats(50, 1, 1.0f));
    archer(true, {0, 0, -30.0f}, stats(100, 0, 100.0f));
    step();
    game::UiManager::instance->btn_fight();
    step(300);
    // Asks for 250 lines from each of the two walkers out of 300 steps, which leaves some steps
    // for anything but walking.
    EXPECT_GE(count_log("finish"), 2 * 250) << "both walkers, on every frame of the walk";
    const std::vector<std::string> file = lines_of(dir.path() / "log.txt");
    // Only lines that are exactly "finish" are counted here, not the "(repeated ...)" ones. Both
    // walkers log the same text, so their lines form one run, and up to 3 allows for a few other
    // lines breaking it. The log is still open at this point, so the count of a run that has not
    // ended may not be in the file yet.
    EXPECT_LE(std::count(file.begin(), file.end(), "finish"), 3) << read(dir.path() / "log.txt");
    EXPECT_LE(file.size(), 20u) << read(dir.path() / "log.txt");
}

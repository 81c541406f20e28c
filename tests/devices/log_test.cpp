// The window's log file: one file per run in the profile folder, the newest
// few runs kept, an unwritable folder reported without losing the log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "devices/log.hpp"
#include "support/temp_dir.hpp"

namespace {

// A missing file reads as an empty string, so a comparison with expected text fails instead of
// throwing.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LogFile, EachRunWritesItsOwnFileAndOnlyTheNewestRunsAreKept) {
    testsupport::TempDir dir;
    for (int run = 1; run <= 6; ++run) {
        // A new Log in each round stands for a new run of the program.
        platform::Log log;
        std::string error;
        // The 2 counts the older files beside log.txt, so three files remain after six runs: those
        // of runs 6, 5 and 4.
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
    // A plain file takes the folder's place, so log.txt cannot be created below it.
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

// Far more lines are logged than are kept, so the oldest fall out of the history before anyone
// takes them. The next take must then start at the oldest line still held, not at a position that
// is gone.
TEST(LogLines, AWindowSessionThatNobodyTakesFromHoldsABoundedLog) {
    platform::Log log;
    log.info("first");
    for (int i = 0; i < 50000; ++i) log.info(std::to_string(i));
    EXPECT_LE(log.history().size(), 20000u);
    EXPECT_EQ(log.history().back(), "49999");
    const std::vector<std::string> taken = log.take();
    ASSERT_FALSE(taken.empty());
    // None had been taken before, so what is handed out is the whole kept history.
    EXPECT_EQ(taken.size(), log.history().size()) << "the newest lines that are still kept, in order";
    EXPECT_EQ(taken.back(), "49999");
    // After the catch-up, taking returns to handing out only new lines.
    log.info("after");
    EXPECT_EQ(log.take(), std::vector<std::string>{"after"});
}

}  // namespace

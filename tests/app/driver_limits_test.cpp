// The driver's own input has limits: every count and every line is bounded,
// with a clear error past the bound, so a script always ends soon and small.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ios>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "support/counting_source.hpp"
#include "support/driver_error.hpp"
#include "support/process.hpp"
#include "support/session_fixture.hpp"

using nlohmann::json;
using testing_support::lines;
using testing_support::run_game;
using testing_support::TempDir;

// Each row goes past a limit: 1000001 is one frame too many and 3600.5 half a second too long,
// while 1e300 and 99999999999 are far out. The message repeats the argument as it was typed, so
// 1e9 comes back as "1e9" and not as an expanded number.
TEST(AppDriverLimits, CountsPastTheirBoundAreClearErrors) {
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"frames 99999999999\n", "line 1: frames: N must be a whole number from 0 to 1000000, got \"99999999999\""},
        {"frames 1000001\n", "line 1: frames: N must be a whole number from 0 to 1000000, got \"1000001\""},
        {"wait 1e9\n", "line 1: wait: S must be a number of seconds from 0 to 3600, got \"1e9\""},
        {"wait 1e18\n", "line 1: wait: S must be a number of seconds from 0 to 3600, got \"1e18\""},
        {"until result 1e308\n", "line 1: until result: S must be a number of seconds from 0 to 3600, got \"1e308\""},
        {"until scene levels 3600.5\n", "line 1: until scene: S must be a number of seconds from 0 to 3600, got \"3600.5\""},
        {"ads delay 1e300\n", "line 1: ads delay: S must be a number of seconds from 0 to 3600, got \"1e300\""},
    };
    for (const auto& c : cases) testing_support::expect_only_error(c.script, c.expected);
    TempDir profile;
    // At one frame a second, 3600 seconds of waiting come to 3600 frames, which is the count
    // checked below.
    auto r = run_game({"--headless", "--fps", "1", "--profile", profile.path().string()}, "wait 3600\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(json::parse(lines(r.out).at(0))["frame"], 3600) << "the bound itself runs";
}

// A script of one endless line (no newline) is refused at the bound, without
// reading the rest into memory; the lines before it have run.
TEST(AppDriverLimits, AnOverlongLineIsRefusedAtTheBound) {
    // The three runs share this profile, so the second can show what the first one stored before
    // it stopped.
    TempDir profile;
    // The second line is "frames 1" followed by 8 MiB of spaces with no newline, far beyond the
    // 65536 bytes a line may hold.
    const std::string script = "pref set coin 7\nframes 1" + std::string(8 << 20, ' ');
    auto r = run_game({"--headless", "--profile", profile.path().string()}, script);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(json::parse(lines(r.out).at(0))["error"], "line 2: longer than 65536 bytes");
    r = run_game({"--headless", "--profile", profile.path().string()}, "state\n");
    EXPECT_EQ(json::parse(lines(r.out).at(0))["profile"]["coin"], 7);
    r = run_game({"--headless", "--profile", profile.path().string()}, "frames 1\nstate");
    ASSERT_EQ(r.exit_code, 0) << "a last line without a newline runs";
    EXPECT_EQ(json::parse(lines(r.out).at(0))["frame"], 1);
}

TEST(AppDriverLimits, AQuotedKeyIsTheTextBetweenTheQuotes) {
    TempDir profile;
    // With the C++ escapes removed, the second command reads pref set "c \"d\"" "e", so a
    // backslash keeps a quote inside the key. The key x is set bare and deleted quoted, and both
    // forms must reach the same entry.
    auto r = run_game({"--headless", "--profile", profile.path().string()},
                      "pref set \"a b\" 5\npref set \"c \\\"d\\\"\" \"e\"\npref set x 1\npref delete \"x\"\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const json p = json::parse(lines(r.out).at(0))["profile"];
    EXPECT_EQ(p["a b"], 5);
    EXPECT_EQ(p["c \"d\""], "e");
    EXPECT_FALSE(p.contains("x"));
    EXPECT_FALSE(p.contains("\"a b"));
}

namespace {

// The driver of a booted in-memory game, its output kept.
struct AppDriverSource : testing_support::SessionFixture {
    void SetUp() override {
        start();
        boot();
    }
    int run(std::istream& script, const platform::ReadLimit& limit = platform::kScriptLimit) {
        app::Driver driver(*session, out);
        return driver.run(script, limit);
    }
    std::string error() { return json::parse(lines(out.str()).at(0))["error"]; }
    std::ostringstream out;
};

// A disk that fails under the reader: its buffer throws, as a file stream's does.
struct FailingSource : std::streambuf {
    int_type underflow() override { throw std::ios_base::failure("the disk is gone"); }
};

}  // namespace

// However it arrives (a pipe, standard input), a script is bounded in all: an
// endless run of short lines stops at the limit, having read no further.
TEST_F(AppDriverSource, AScriptThatGoesOnPastItsLimitStopsThere) {
    const platform::ReadLimit limit{1u << 20, "a script"};
    testing_support::CountingSource endless("frames 1\n", "\n", 8u << 20);
    std::istream in(&endless);
    EXPECT_EQ(run(in, limit), 2);
    EXPECT_EQ(error(), "line 1048569: the script goes on past 1 MiB, the limit for a script");
    EXPECT_LT(endless.served(), (1u << 20) + 8192) << "nothing read past the limit but the reader's buffer";
    EXPECT_EQ(session->engine().frame(), 1) << "the lines before it ran";
}

TEST_F(AppDriverSource, AReadThatFailsIsALineErrorNotACrash) {
    FailingSource failing;
    std::istream in(&failing);
    EXPECT_EQ(run(in), 2);
    EXPECT_EQ(error().rfind("line 1: the script cannot be read: the disk is gone", 0), 0u) << error();
}

// A script is a file or a pipe; a folder, a device or a file past the limit is
// refused by name before the game starts.
TEST(AppDriverLimits, AScriptThatIsNoFileIsRefusedWithOneLine) {
    TempDir dir;
    const std::filesystem::path huge = dir.path() / "huge.txt";
    std::ofstream(huge) << "frames 1\n";
    std::filesystem::resize_file(huge, platform::kScriptLimit.bytes + 1);  // sparse: no disk used
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {dir.path().string(), dir.path().string() + ": is a folder, not a file"},
        {"/dev/zero", "/dev/zero: is a device, not a file"},
        {(dir.path() / "absent").string(), (dir.path() / "absent").string() + ": no such file"},
        {huge.string(), huge.string() + ": larger than 64 MiB, the limit for a script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = run_game({"--headless", "--profile", (dir.path() / "p").string(), "--script", c.path});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, "merge-battle: script " + c.expected + "\n");
        EXPECT_EQ(r.out, "");
    }
}

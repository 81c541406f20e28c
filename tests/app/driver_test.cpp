/*
 * Runs the game as a separate process with flags and a short script, then judges the exit code,
 * the error text and the JSON lines that the script's state commands print. A script error ends
 * the run with code 2 and is reported both as a last JSON line and on standard error. Tests about
 * persistence start the process twice on one temporary profile, so whatever the second run sees
 * must have come from disk. The last test also reads the driver's command table directly and holds
 * the README and the help text to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "support/process.hpp"
#include "support/session_fixture.hpp"

using nlohmann::json;
using testing_support::lines;
using testing_support::run_game;
using testing_support::TempDir;

TEST(AppDriver, MalformedLinesExitTwoWithTheLineNumber) {
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"state\nfly away\n", "line 2: unknown command \"fly\""},
        {"frames\n", "line 1: usage: frames N"},
        {"frames -3\n", "line 1: frames: N must be a whole number from 0 to 1000000, got \"-3\""},
        {"# comment\n\ntap btn_nowhere\n", "line 3: tap: no shown control named \"btn_nowhere\""},
        {"until scene nowhere\n", "line 1: until scene: no scene named \"nowhere\""},
        {"until shown card_panel 0.5\n", "line 1: timed out after 0.5 s waiting for object card_panel to be shown"},
        {"pref set coin lots\n", "line 1: pref set: value must be a 32-bit integer or a \"quoted text\", got \"lots\""},
        {"key 7\n", "line 1: key: K must be one letter, got \"7\""},
        // the messages come from the command rows: the form's name, the usage's argument names
        {"until scene levels soon\n", "line 1: until scene: S must be a number of seconds from 0 to 3600, got \"soon\""},
        {"pointer down 1\n", "line 1: usage: pointer down X Y"},
        {"pointer down 1 y\n", "line 1: pointer down: Y must be a number (pixels of the 1080x1920 screen), got \"y\""},
        {"move\n", "line 1: usage: move SLOT | move off"},
        {"until later\n", "line 1: usage: until scene NAME [S] | until shown NAME [S] | until result [S] | until net [S]"},
        {"ads rewarded maybe\n", "line 1: usage: ads rewarded on|off"},
    };
    for (const auto& c : cases) {
        // A new profile for each row keeps one script's effects out of the next.
        TempDir profile;
        auto r = run_game({"--headless", "--profile", profile.path().string()}, c.script);
        EXPECT_EQ(r.exit_code, 2) << c.script;
        auto out = lines(r.out);
        ASSERT_FALSE(out.empty()) << c.script;
        EXPECT_EQ(json::parse(out.back())["error"], c.expected);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << "a readable message on standard error";
    }
}

// The second process finds the 41 coins, so a value set before the bad line reaches disk even
// though the run ends with an error.
TEST(AppDriver, NothingWrittenBeforeAMalformedLineIsLost) {
    TempDir profile;
    auto r = run_game({"--headless", "--profile", profile.path().string()}, "pref set coin 41\nbogus\n");
    ASSERT_EQ(r.exit_code, 2);
    r = run_game({"--headless", "--profile", profile.path().string()}, "state\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(json::parse(lines(r.out).at(0))["profile"]["coin"], 41);
}

TEST(AppDriver, SameSeedAndScriptPrintTheSameBytes) {
    // The script covers the splash scene, the level screen, a key press and an open settings
    // panel, with a state after each, which gives the four lines counted below.
    const std::string script =
        "state\nuntil scene levels\nframes 1\nstate\nkey U\nframes 2\nstate\ntap btn_setting\nwait 1.5\nstate\n";
    // Separate profiles make both runs start from nothing; with a shared one, the second run would
    // begin with what the first had stored.
    TempDir a, b;
    auto ra = run_game({"--headless", "--seed", "7", "--profile", a.path().string()}, script);
    auto rb = run_game({"--headless", "--seed", "7", "--profile", b.path().string()}, script);
    ASSERT_EQ(ra.exit_code, 0) << ra.err;
    EXPECT_EQ(ra.out, rb.out);
    EXPECT_EQ(lines(ra.out).size(), 4u);
}

TEST(AppDriver, FirstRunReachesTheLevelScreen) {
    TempDir profile;
    auto r = run_game({"--headless", "--profile", profile.path().string()},
                      "until scene levels\nframes 1\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json s = json::parse(lines(r.out).at(0));
    EXPECT_EQ(s["scene"], "levels");
    EXPECT_EQ(s["labels"]["level_nbr_txt"], "LEVEL1");
    EXPECT_EQ(s["labels"]["txt_mmoney"], "0");
    EXPECT_EQ(s["vibrations"], 1);
    const auto shown = s["shown"].get<std::vector<std::string>>();
    // With no coins, the button that offers a video stands in place of the one that buys, so
    // exactly one of the two names may appear.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "btn_monster_ads"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "btn_monster_"), shown.end());
}

// Pressing U leaves the profile with 5000 coins, which the second run must show both in its
// profile and on its label. The name holds escaped quotes to prove that quoting survives the
// script, the stored file and the printed JSON.
TEST(AppDriver, PersistsTheProfileAcrossRuns) {
    TempDir profile;
    auto r = run_game({"--headless", "--profile", profile.path().string()},
                      "until scene levels\nframes 1\nkey U\nframes 1\npref set name_server \"Tower \\\"X\\\"\"\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    r = run_game({"--headless", "--profile", profile.path().string()}, "until scene levels\nframes 1\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json s = json::parse(lines(r.out).at(0));
    EXPECT_EQ(s["profile"]["coin"], 5000);
    EXPECT_EQ(s["profile"]["name_server"], "Tower \"X\"");
    EXPECT_EQ(s["labels"]["txt_mmoney"], "5000");
}

TEST(AppCommandLine, UnknownFlagsAndMissingValuesAreOneLineErrors) {
    // The rows cover an unknown flag, a flag at the end with no value after it, and a frame rate
    // of 0, which is refused as a value.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--nope"}, {"--headless", "--seed"}, {"--headless", "--fps", "0"}, {"--headless", "--profile"}}) {
        auto r = run_game(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    }
    auto help = run_game({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    for (const char* flag : {"--headless", "sim", "--profile", "--seed", "--fps", "--config", "--script", "--screenshot"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
}

// The script asks for a state, yet standard output stays empty: the negative duration is refused
// before any command runs. The message must name the file, the entry and the field.
TEST(AppCommandLine, ABadDataFileStopsTheGameBeforeTheFirstFrame) {
    TempDir dir;
    const auto cfg = dir.path() / "bad.json";
    {
        FILE* f = std::fopen(cfg.c_str(), "w");
        std::fputs("{\"ads\": {\"rewarded_seconds\": -4}}", f);
        // Closing flushes the buffered text, so the game started below reads the whole file.
        std::fclose(f);
    }
    auto r = run_game({"--headless", "--profile", dir.path().string(), "--config", cfg.string()}, "state\n");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("bad.json: entry \"ads\": field \"rewarded_seconds\""), std::string::npos) << r.err;
}

// The README's list of commands and --help both come from the driver's rows:
// a command added to the driver and not to the README fails here.
TEST(AppDriver, TheReadmeAndHelpListEveryCommandFormInOrder) {
    // The tests directory is a string literal supplied at build time, joined here with the path to
    // the README one level up.
    std::ifstream in(std::string(MB_TESTS_DIR) + "/../README.md");
    ASSERT_TRUE(in) << "README.md";
    const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The list runs from "Commands: `" to the first backtick followed by a full stop, so that pair
    // must not occur earlier in the paragraph.
    const std::size_t from = readme.find("Commands: `");
    ASSERT_NE(from, std::string::npos) << "the README's paragraph \"Commands: `...`, ...\"";
    const std::size_t to = readme.find("`.", from);
    ASSERT_NE(to, std::string::npos);
    std::vector<std::string> listed;
    // Takes the backticks in pairs. In "Commands: `a b`, `c`." the first item opens at 10 and
    // closes at 14, the second opens at 17 and closes at 19, which is also the end mark, so the
    // next opening lies beyond it and the loop stops. When no backtick is left, find returns npos,
    // the largest value, which ends the loop too.
    for (std::size_t open = readme.find('`', from), close = 0; open < to; open = readme.find('`', close + 1)) {
        close = readme.find('`', open + 1);
        std::string item = readme.substr(open + 1, close - open - 1);
        // An item may wrap over two lines in the README; turning the newline into a space makes it
        // equal to the one-line usage text.
        std::replace(item.begin(), item.end(), '\n', ' ');
        listed.push_back(item);
    }
    std::vector<std::string> rows;
    for (const app::Command& c : app::Driver::commands()) rows.push_back(app::command_usage(c));
    // Comparing whole vectors checks order and count as well as wording, so moving a command in
    // just one of the two places fails.
    EXPECT_EQ(listed, rows);

    auto r = run_game({"--help"}, "");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The newlines on both sides demand a full line, so a usage that is merely the start of a
    // longer one does not pass.
    for (const std::string& row : rows) EXPECT_NE(r.out.find("\n  " + row + "\n"), std::string::npos) << row;
}

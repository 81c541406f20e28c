// Whatever bytes reach the driver (a script line, a key, a text in the store),
// every line it prints is valid JSON and the run goes on or ends as documented.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "support/driver_error.hpp"
#include "support/process.hpp"
#include "support/session_fixture.hpp"

using nlohmann::json;
using testing_support::lines;
using testing_support::run_game;
using testing_support::TempDir;

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD, what an invalid byte reads as

}  // namespace

TEST(AppDriverBytes, InvalidUtf8InALineIsTheDocumentedError) {
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"frames \xff\n", "line 1: frames: N must be a whole number from 0 to 1000000, got \"\xEF\xBF\xBD\""},
        {"\xc3\x28 go\n", "line 1: unknown command \"\xEF\xBF\xBD(\""},
        {"tap btn_\xe2\x82\n", "line 1: tap: no shown control named \"btn_\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) testing_support::expect_only_error(c.script, c.expected);
}

TEST(AppDriverBytes, InvalidUtf8KeysAndTextsAreReportedEscaped) {
    TempDir profile;
    auto r = run_game({"--headless", "--profile", profile.path().string()},
                      "pref set k\xff 5\npref set name_server \"T\xfe\"\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json s = json::parse(lines(r.out).at(0));
    EXPECT_EQ(s["profile"][std::string("k") + kReplacement], 5);
    EXPECT_EQ(s["profile"]["name_server"], std::string("T") + kReplacement);
}

TEST(AppDriverBytes, ADamagedStoredTextNeverStopsTheGame) {
    TempDir profile;
    auto r = run_game({"--headless", "--profile", profile.path().string()}, "frames 1\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Another program (or a bad sector) leaves bytes that are not UTF-8 in the store.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((profile.path() / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES (CAST(x'ff6b' AS TEXT), CAST(x'4180ff' AS TEXT))", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    for (int run = 0; run < 2; ++run) {
        r = run_game({"--headless", "--profile", profile.path().string()}, "until scene levels\nframes 1\nstate\n");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        json s = json::parse(lines(r.out).at(0));
        EXPECT_EQ(s["scene"], "levels");
        EXPECT_EQ(s["profile"][std::string(kReplacement) + "k"], std::string("A") + kReplacement + kReplacement);
    }
}

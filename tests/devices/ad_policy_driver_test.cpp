// The interstitial policy seen through the driver, as the game asks for
// adverts at its results and retries: requests are counted as before, and
// `interstitials_shown` says which of them a player would have sat through.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/process.hpp"
#include "support/session_fixture.hpp"

using nlohmann::json;
using testing_support::lines;
using testing_support::run_game;
using testing_support::TempDir;

namespace {

// A fight of the starting board at a stored level, then the result panel.
std::string fight_at(int stored_level) {
    return "pref set level_general " + std::to_string(stored_level) +
           "\nreload\nframes 3\ntap btn_fight\nuntil result\nwait 6\nstate\n";
}

std::vector<json> run(const std::string& script, const std::vector<std::string>& extra = {}) {
    TempDir profile;
    std::vector<std::string> args = {"--headless", "--profile", profile.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = run_game(args, "until scene levels\nframes 2\n" + script);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<json> out;
    for (const auto& l : lines(r.out)) out.push_back(json::parse(l));
    return out;
}

}  // namespace

TEST(DevicesAdPolicyDriver, TheFirstThreeLevelsShowNoInterstitial) {
    // Stored levels 0..3 are the player's levels 1..4: the first one past the free ones shows.
    const auto states = run(fight_at(0) + fight_at(2) + fight_at(3));
    ASSERT_EQ(states.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(states[i]["ads"]["interstitials"], 1) << i;
    EXPECT_EQ(states[0]["ads"]["interstitials_shown"], 0);
    EXPECT_EQ(states[1]["ads"]["interstitials_shown"], 0);
    EXPECT_EQ(states[2]["ads"]["interstitials_shown"], 1);
}

TEST(DevicesAdPolicyDriver, ADefeatAndItsRetryNeverShowTwoAndTheGapHolds) {
    const std::string retry_then_fight = "tap btn_retry\nframes 1\nstate\nframes 2\ntap btn_fight\nuntil result\nwait 6\nstate\n";
    auto states = run(fight_at(19) + retry_then_fight);
    ASSERT_EQ(states.size(), 3u);
    ASSERT_NE(states[0]["shown"].dump().find("lose_panel"), std::string::npos);
    EXPECT_EQ(states[0]["ads"]["interstitials_shown"], 1) << "the defeat shows one";
    EXPECT_EQ(states[1]["ads"]["interstitials"], 1);
    EXPECT_EQ(states[1]["ads"]["interstitials_shown"], 0) << "its retry does not";
    EXPECT_EQ(states[2]["ads"]["interstitials"], 1);
    EXPECT_EQ(states[2]["ads"]["interstitials_shown"], 0) << "the next defeat is within three minutes";

    // With no gap configured, only the defeat-and-retry rule is left.
    TempDir config;
    const auto path = config.path() / "ads.json";
    std::ofstream(path) << R"({"ads": {"interstitial_gap_seconds": 0}})";
    states = run(fight_at(19) + retry_then_fight, {"--config", path.string()});
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["ads"]["interstitials_shown"], 1);
    EXPECT_EQ(states[1]["ads"]["interstitials_shown"], 0);
    EXPECT_EQ(states[2]["ads"]["interstitials_shown"], 1);
}

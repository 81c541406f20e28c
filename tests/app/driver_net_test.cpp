// `until net` against the local server: the promotion panel's downloads seen
// through the headless driver, online, offline from the cache, and with a
// server that never answers (the wait ends by its limit).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "devices/pictures.hpp"
#include "support/http_server.hpp"
#include "support/pictures.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

using nlohmann::json;
using testing_support::lines;
using testing_support::run_game;
using testsupport::HttpServer;
using testsupport::Reply;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kOpenPanel = "until scene levels\nframes 2\ntap btn_setting\ntap btn_promo\n";

// The temporary directory and the server live as long as one test, so several runs inside a test
// share the stored profile and the count of requests.
class AppDriverNet : public ::testing::Test {
protected:
    testsupport::TempDir tmp;
    HttpServer server;

    // Runs the game with the probe and feed at these addresses and the profile kept across runs.
    testing_support::ProcessResult run(const std::string& probe, const std::string& feed, const std::string& script) {
        const auto config = tmp.path() / "config.json";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the game starts. It is rewritten on every call, which lets a later run
        // use other addresses with the same profile.
        std::ofstream(config) << json{{"probe_url", probe}, {"jsonURL", feed}}.dump();
        return run_game({"--headless", "--profile", (tmp.path() / "profile").string(), "--config", config.string()},
                        script);
    }
    // The two pictures differ in size, 32x16 and 48x24, so a swap between icon and start image
    // would show in the state. The feed points at pictures on this same server.
    void serve_feed() {
        server.route("/icon.png", {.body = testsupport::png_bytes(testsupport::gradient(32, 16, 1))});
        std::string error;
        server.route("/start.jpg", {.body = *platform::encode_jpg(testsupport::gradient(48, 24, 2), 90, error)});
        server.route("/ping", {.body = "pong"});
        server.route("/feed", {.body = json{{"Active", "yes"}, {"Name", "Next Quest"},
                                            {"ImageIcon", server.url("/icon.png")},
                                            {"ImageStart", server.url("/start.jpg")}, {"IdGame", "com.studio.next"}}
                                           .dump()});
    }
    // Nothing listens on the port, so a connection to it fails and the run has only its profile to
    // draw on.
    std::string offline() const { return "http://127.0.0.1:" + std::to_string(testsupport::closed_port()) + "/"; }
};

// Reads the pictures from the last line printed. The checks here are EXPECT because ASSERT cannot
// be used in a function that returns a value, and the empty case is handled since back() on an
// empty vector is undefined.
json pictures_of(const testing_support::ProcessResult& r) {
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
    const auto out = lines(r.out);
    return out.empty() ? json() : json::parse(out.back())["pictures"];
}

}  // namespace

TEST_F(AppDriverNet, TheDownloadsShowOnlineAndFromTheCacheOffline) {
    serve_feed();
    const json online = pictures_of(run(server.url("/ping"), server.url("/feed"), std::string(kOpenPanel) + "until net 10\nstate\n"));
    EXPECT_EQ(online["image_icon"], json::array({32, 16}));
    EXPECT_EQ(online["image_start"], json::array({48, 24}));
    // Counted after the online run, so that an equal count later proves the offline run fetched
    // nothing from the server.
    const int hits = server.total_hits();

    const json cached = pictures_of(run(offline(), offline(), std::string(kOpenPanel) + "until net 10\nstate\n"));
    EXPECT_EQ(cached["image_icon"], json::array({32, 16}));
    EXPECT_EQ(cached["image_start"], json::array({48, 24}));
    EXPECT_EQ(server.total_hits(), hits);
}

// Only the probe has a route here, and it never replies, so the transfer stays in flight until the
// one-second limit of the wait runs out.
TEST_F(AppDriverNet, AServerThatNeverAnswersEndsTheWaitByItsLimit) {
    server.route("/ping", {.mode = Reply::Mode::never_answer});
    // The measured time also covers starting the process and reaching the panel, hence a bound of
    // 8 seconds for a wait of 1.
    const auto t0 = Clock::now();
    auto r = run(server.url("/ping"), server.url("/feed"), std::string(kOpenPanel) + "until net 1\nstate\n");
    const double took = std::chrono::duration<double>(Clock::now() - t0).count();
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_EQ(json::parse(lines(r.out).back())["error"],
              "line 5: timed out after 1 s of wall time waiting for the network");
    EXPECT_LT(took, 8.0) << "the wait ends by its limit, not by the transfer's own timeout";
}

// The panel is never opened, so there is no download to wait for. The frame number still rises by
// exactly one between the two states.
TEST_F(AppDriverNet, NothingInFlightRunsOneFrame) {
    auto r = run(offline(), offline(), "until scene levels\nstate\nuntil net\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(json::parse(out[0])["frame"].get<int>() + 1, json::parse(out[1])["frame"]);
}

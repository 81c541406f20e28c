// A recorded session replays: the window's record of presses, moves and
// releases at their frames, its rewarded videos' outcomes, the seed, the
// configuration and the starting profile, run by the headless driver, ends in
// the state the recorded session ended in. A bug report is then one file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/driver_state.hpp"
#include "app/recording.hpp"
#include "devices/ads_house.hpp"
#include "runtime/pointer_router.hpp"
#include "runtime/ui_scene.hpp"
#include "support/counting_source.hpp"
#include "support/process.hpp"
#include "support/session_fixture.hpp"

using nlohmann::json;
using Pointer = app::SessionRecorder::Pointer;
using testing_support::lines;
using testing_support::run_game;
using testing_support::TempDir;

namespace {

// The window's side of a recording: each event is told to the recorder as it
// reaches the game through the window's pointer router, one event a frame,
// and the window's own advert service (wrapped for the recorder) runs the videos.
class AppRecording : public testing_support::SessionFixture {
protected:
    void SetUp() override {
        std::ofstream(dir.path() / "override.json") << R"({"ads": {"rewarded_seconds": 1.0}})";
        start({.profile_dir = dir.path() / "profile", .seed = 7, .config_override = dir.path() / "override.json"});
        // A profile past its first run: two melee units' worth of coins, no more.
        for (auto [key, value] : {std::pair{"firsttime_genaral", 0}, {"coin", 9}, {"coin_monster", 4},
                                  {"coin_warrior", 4}, {"count_monster", 1}, {"count_warrior", 1}, {"sound", 1}})
            prefs().set_int(key, value);
        prefs().set_string("note", "a \"quoted\"\nline");
        std::string error;
        ASSERT_TRUE(recorder.open(file(), *session, error)) << error;
        auto house = std::make_unique<platform::HouseAds>(session->data().config.ads);
        ads = house.get();
        session->use_ads(std::make_unique<app::RecordedAds>(std::move(house), recorder));
        boot();
        enter_levels();
    }

    std::filesystem::path file() const { return dir.path() / "session.txt"; }

    void event(Pointer kind, glm::vec2 p) {
        recorder.pointer(kind, p);
        ui.collect(engine());
        if (kind == Pointer::down) router.down(p, ui, engine().input());
        if (kind == Pointer::move) router.move(p, ui, engine().input());
        if (kind == Pointer::up) router.up(p, ui, engine().input());
        step();
    }
    void click(glm::vec2 p) {
        event(Pointer::down, p);
        event(Pointer::up, p);
    }
    json screen() {
        app::StateCursor cursor;
        return app::build_state(*session, cursor)["screen"];
    }
    glm::vec2 control(const std::string& name) {
        const json r = screen()["controls"][name];
        EXPECT_TRUE(r.is_array()) << name << " is not shown: " << screen()["controls"].dump();
        if (!r.is_array()) return {-1, -1};
        return {r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
    }
    glm::vec2 cell(int slot) {
        const json c = screen()["cells"][slot];
        return {c[0].get<float>(), c[1].get<float>()};
    }

    TempDir dir;
    app::SessionRecorder recorder;
    platform::HouseAds* ads = nullptr;
    platform::PointerRouter router;
    platform::UiScene ui;
};

// What a replay must reproduce: the game's state, not the "since then" records.
json game_state(json state) {
    for (const char* transient : {"log", "sounds", "haptics", "vibrations", "urls", "ads"}) state.erase(transient);
    return state;
}

}  // namespace

TEST_F(AppRecording, AWindowSessionAndItsReplayEndInTheSameState) {
    click(control("btn_monster_"));
    step(5);
    click(control("btn_warrior_"));
    step(3);
    // A drag carries the melee unit to a free cell.
    app::StateCursor look;
    const json state = app::build_state(*session, look);
    ASSERT_EQ(state["players"]["monsters"].size(), 1u);
    const int from = state["players"]["monsters"][0], to = state["free"][0];
    event(Pointer::down, cell(from));
    for (int k = 1; k <= 4; ++k) event(Pointer::move, cell(from) + (cell(to) - cell(from)) * (k / 4.0f));
    event(Pointer::up, cell(to));
    step(10);
    // Out of coins: a rewarded video watched to the end, and one closed early.
    click(control("btn_monster_ads"));
    for (int i = 0; i < 120 && ads->current().kind != platform::HouseAdView::none; ++i) step();
    step(30);
    click(control("btn_monster_ads"));
    step(10);
    ASSERT_EQ(ads->current().kind, platform::HouseAdView::rewarded);
    ads->close();
    step(30);
    click(control("btn_fight"));
    auto result = [this] {
        app::StateCursor cursor;
        const json flags = app::build_state(*session, cursor)["flags"];
        return flags["game_start"].get<bool>() && !flags["game_run"].get<bool>();
    };
    for (int i = 0; i < 60 * 120 && !result(); ++i) step();
    ASSERT_TRUE(result()) << "the fight ends";
    step(30);
    recorder.finish();
    app::StateCursor cursor;
    const json recorded = game_state(app::build_state(*session, cursor));

    std::stringstream text;
    text << std::ifstream(file()).rdbuf();
    EXPECT_NE(text.str().find("ads outcome completed"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("ads outcome closed"), std::string::npos) << text.str();
    // No profile given: the replay starts from the recorded one, in memory.
    auto r = run_game({"--headless", "--script", file().string()});
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    const auto out = lines(r.out);
    ASSERT_FALSE(out.empty());
    const json replayed = game_state(json::parse(out.back()));
    EXPECT_EQ(replayed, recorded) << "recording:\n" << text.str();
    EXPECT_EQ(replayed["profile"]["note"], "a \"quoted\"\nline");
}

TEST(AppRecordingHeader, ADamagedHeaderIsRefusedWithItsLine) {
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"# merge-battle recording 1\n# seed x\n# end\n", "recording line 2: \"seed\" is not a header field, or its value is bad"},
        {"# merge-battle recording 1\n# profile [1]\n# end\n", "recording line 2: profile must be one JSON object"},
        {"# merge-battle recording 1\n# seed 3\n", "the recording's header has no end"},
        {"# merge-battle recording 1\n# seed 3\n# seed 4\n# end\n", "recording line 3: \"seed\" is given twice"},
        {"# merge-battle recording 1\n# dev yes\n# end\n", "recording line 2: \"dev\" is not a header field, or its value is bad"},
        {"# merge-battle recording 1\n# config {\"a\": " + std::string(65, '[') + std::string(65, ']') + "}\n# end\n",
         "recording line 2: config must be one JSON object (nested deeper than 64 levels, the limit for JSON)"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::ofstream(dir.path() / "s.txt") << c.text;
        auto r = run_game({"--headless", "--script", (dir.path() / "s.txt").string()});
        EXPECT_EQ(r.exit_code, 2) << c.text;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
}

// A script read from a pipe cannot be looked at twice: it runs from its first line.
TEST(AppRecordingHeader, AScriptFromAPipeRunsFromItsFirstLine) {
    TempDir dir;
    auto r = run_game({"--headless", "--profile", dir.path().string(), "--script", "/dev/stdin"}, "frames 3\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(json::parse(lines(r.out).at(0))["frame"], 3);
}

// A player's window has no developer keys, and its recording says so: the U
// pressed while recording changes nothing in the replay either.
TEST_F(AppRecording, AKeyThatDidNothingForThePlayerDoesNothingInTheReplay) {
    recorder.key('U');
    engine().input().queue_key('U');
    step(3);
    recorder.finish();
    app::StateCursor cursor;
    const json recorded = game_state(app::build_state(*session, cursor));
    ASSERT_EQ(recorded["profile"]["coin"], 9);
    std::stringstream text;
    text << std::ifstream(file()).rdbuf();
    EXPECT_NE(text.str().find("\n# dev off\n"), std::string::npos) << text.str();
    auto r = run_game({"--headless", "--script", file().string()});
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    EXPECT_EQ(game_state(json::parse(lines(r.out).back())), recorded) << text.str();
}

namespace {

// The last state of a recording of `header` lines and then `body`.
json replay(const std::string& header, const std::string& body) {
    TempDir dir;
    std::ofstream(dir.path() / "s.txt") << "# merge-battle recording 1\n" << header << "# end\n" << body;
    auto r = run_game({"--headless", "--script", (dir.path() / "s.txt").string()});
    EXPECT_EQ(r.exit_code, 0) << header << r.err;
    const auto out = lines(r.out);
    return out.empty() ? json() : json::parse(out.back());
}

}  // namespace

// The replay has the developer keys the recorded session had; a recording from
// before the header noted them replays as the driver runs, with them.
TEST(AppRecordingHeader, TheDeveloperKeysAreAsRecorded) {
    const std::string profile = "# profile {\"firsttime_genaral\": 0, \"coin\": 7}\n";
    const struct {
        const char* dev;
        int coin;
    } cases[] = {{"", 5000}, {"# dev on\n", 5000}, {"# dev off\n", 7}};
    for (const auto& c : cases) {
        const json state = replay(c.dev + profile, "until scene levels\nframes 1\nkey U\nframes 2\nstate\n");
        EXPECT_EQ(state["profile"]["coin"], c.coin) << c.dev;
    }
}

// A recorded profile's numbers past the 32-bit range read as the store reads
// them: the nearest end of the range, never a wrapped value.
TEST(AppRecordingHeader, ProfileNumbersPastTheRangeReadAsTheStoreReadsThem) {
    const json p = replay("# profile {\"firsttime_genaral\": 0, \"coin\": 9223372036854775807, \"level_general\": "
                          "4294967296, \"a\": -9223372036854775808, \"b\": 18446744073709551615, \"c\": -2147483649, "
                          "\"d\": 2147483647}\n",
                          "state\n")["profile"];
    EXPECT_EQ(p["coin"], 2147483647);
    EXPECT_EQ(p["level_general"], 2147483647);
    EXPECT_EQ(p["a"], -2147483648);
    EXPECT_EQ(p["b"], 2147483647);
    EXPECT_EQ(p["c"], -2147483648);
    EXPECT_EQ(p["d"], 2147483647);
}

// The recorded configuration reaches the session in memory: a replay writes no
// file (a predictable one in the temporary folder was a way to overwrite
// another file through a planted link).
TEST(AppRecordingHeader, TheConfigurationIsPassedInMemoryAndNoFileIsWritten) {
    TempDir tmp;
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    std::istringstream script("# merge-battle recording 1\n# config {\"ads\": {\"rewarded_seconds\": 2.5}}\n# end\nstate\n");
    scenes::SessionOptions options;
    app::Replay replay;
    std::string error;
    ASSERT_TRUE(replay.prepare(script, options, error)) << error;
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "nothing written while the replay runs";
    EXPECT_TRUE(options.config_override.empty());
    scenes::Session session(options);
    ASSERT_TRUE(session.init(error)) << error;
    EXPECT_EQ(session.data().config.ads.rewarded_seconds, 2.5);
    EXPECT_EQ(script.tellg(), 0) << "the driver reads the script from its start";
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

// A header line is read no further than the longest line a script may have,
// however long it goes on; the first line too.
TEST(AppRecordingHeader, AnEndlessHeaderLineStopsAtTheLineLimit) {
    testing_support::CountingSource endless("# merge-battle recording 1\n# profile {\"a\": \"", "x", 64u << 20);
    std::istream in(&endless);
    app::RecordingHeader header;
    std::string error;
    EXPECT_FALSE(app::read_recording_header(in, header, error));
    EXPECT_EQ(error, "recording line 2: longer than 65536 bytes");
    EXPECT_LT(endless.served(), std::size_t{80} << 10);

    TempDir dir;
    const auto file = dir.path() / "s.txt";
    std::ofstream(file) << "# merge-battle recording 1";
    std::filesystem::resize_file(file, 64u << 20);  // the first line goes on (sparse: no disk used)
    auto r = run_game({"--headless", "--script", file.string()});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(json::parse(lines(r.out).at(0))["error"], "line 1: longer than 65536 bytes");
}

// A profile too large for one header line is refused when the recording
// starts: a recording that cannot be replayed is never written.
TEST(AppRecordingHeader, AProfileTooLargeToRecordIsRefusedAtTheStart) {
    TempDir dir;
    scenes::Session session({.memory_prefs = true});
    std::string error;
    ASSERT_TRUE(session.init(error)) << error;
    session.prefs().set_string("note", std::string(70000, 'n'));
    app::SessionRecorder recorder;
    EXPECT_FALSE(recorder.open(dir.path() / "r.txt", session, error));
    EXPECT_EQ(error, "cannot record: the profile is longer than the 65536 bytes a recording's line holds");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "r.txt"));
}

// A configuration nested past the JSON depth limit is one line of error in
// every mode; recording it once overflowed the stack.
TEST(AppRecordingHeader, ADeepConfigurationIsOneErrorLineWithOrWithoutRecording) {
    TempDir dir;
    const auto deep = dir.path() / "deep.json";
    std::ofstream(deep) << "{\"x\": " << std::string(200000, '[') << std::string(200000, ']') << "}";
    const std::vector<std::string> window_env = {"SDL_VIDEODRIVER=offscreen", "LIBGL_ALWAYS_SOFTWARE=1",
                                                 "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
    const std::string profile = (dir.path() / "p").string();
    for (const auto& args : {std::vector<std::string>{"--headless", "--profile", profile, "--config", deep.string()},
                             std::vector<std::string>{"--profile", profile, "--config", deep.string(), "--record",
                                                      (dir.path() / "r.txt").string(), "--run-for", "1"}}) {
        auto r = run_game(args, "state\n", window_env);
        EXPECT_EQ(r.exit_code, 2) << args.back();
        EXPECT_EQ(r.err, "merge-battle: " + deep.string() + ": nested deeper than 64 levels, the limit for JSON\n");
    }
}

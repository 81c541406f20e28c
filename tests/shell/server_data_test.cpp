// The promotion panel in the real game: a Session with its scenes, a profile
// folder of its own, and the feed, the probe and the pictures served from a local
// server. Each run opens the panel the way the player does and steps frames
// until the panel's downloads are over.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "devices/pictures.hpp"
#include "profile/GameManager.hpp"
#include "scenes/promo_panel.hpp"
#include "scenes/session.hpp"
#include "shell/ServerData.hpp"
#include "support/http_server.hpp"
#include "support/pictures.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using testsupport::HttpServer;
using testsupport::Reply;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Goes into the config as the store address and is also the start of the links the tests expect,
// so both sides change together.
constexpr const char* kStore = "https://store.example/details?id=";

// Serializes through the JSON library, so quotes or backslashes in an argument are escaped and the
// text stays one valid object.
std::string feed(const std::string& active, const std::string& name, const std::string& icon,
                 const std::string& start, const std::string& id) {
    return nlohmann::json{{"Active", active}, {"Name", name}, {"ImageIcon", icon}, {"ImageStart", start},
                          {"IdGame", id}}
        .dump();
}

// Holds raw pointers into the running session's scene, filled by run() and valid only until
// end_run() destroys that session. icon() and start() give null while the view has no picture,
// which is how the tests tell that nothing was shown.
struct Panel {
    Object* panel = nullptr;
    game::ServerData* server = nullptr;
    [[nodiscard]] bool title_on() const { return server->title->object().active_self(); }
    [[nodiscard]] const Picture* icon() const { return server->image_icon->picture.get(); }
    [[nodiscard]] const Picture* start() const { return server->image_start->picture.get(); }
};

// Each test gets its own folder and server, while one test may start several sessions in turn.
// Prefs travel between those sessions through `prefs`, cached pictures through the profile folder
// on disk; clearing both makes the next run a first run. `tmp` must stay declared before
// `profile`, whose initializer reads it.
class ShellServerData : public ::testing::Test {
protected:
    testsupport::TempDir tmp;
    fs::path profile = tmp.path() / "profile";
    HttpServer server;
    std::map<std::string, PrefValue> prefs;  // the profile carried from run to run
    std::unique_ptr<scenes::Session> session;
    Panel ui;
    // The longest single frame since the level was ready, measured only for frames that go through
    // step().
    Clock::duration longest_step{};

    // An address on a port that closed_port() reports, so the probe fails locally and the test
    // needs no real network to be offline.
    std::string offline() const { return "http://127.0.0.1:" + std::to_string(testsupport::closed_port()) + "/"; }

    // Starts a run of the game in the level scene with the panel built, not opened.
    void run(const std::string& probe, const std::string& feed_url) {
        // Ends the previous session first, so that its prefs are in the map before they are copied
        // into the new store below.
        end_run();
        const fs::path config = tmp.path() / "config.json";
        // The stream is a temporary: it is destroyed at the end of this statement, so the file is
        // flushed and closed before the session reads it.
        std::ofstream(config) << nlohmann::json{
            {"probe_url", probe}, {"jsonURL", feed_url}, {"store_details_url", kStore}}.dump();
        session = std::make_unique<scenes::Session>(scenes::SessionOptions{
            .profile_dir = profile, .config_override = config, .memory_prefs = true});
        auto store = std::make_unique<MemoryPrefs>();
        // Rebuilds the store value by value with its type kept. What is not an int must be a
        // string: std::get throws for another type.
        for (const auto& [k, v] : prefs) {
            if (const int* i = std::get_if<int>(&v))
                store->set_int(k, *i);
            else
                store->set_string(k, std::get<std::string>(v));
        }
        session->use_prefs(std::move(store));
        // Short timeouts let the servers that never answer fail within about a second, well inside
        // the ten seconds open_and_settle() waits. The prefs and the client are both put in place
        // before init() and boot().
        session->use_http(std::make_unique<CurlHttp>(HttpOptions{.connect_timeout_ms = 500, .total_timeout_ms = 1000}));
        std::string error;
        ASSERT_TRUE(session->init(error)) << error;
        session->boot();
        Engine& e = session->engine();
        e.step();
        e.load_scene("levels");
        e.step();
        e.step();  // the level scene's first frame
        // The panel opens from the settings.
        ui.panel = e.find_any("promo_panel");
        ASSERT_NE(ui.panel, nullptr);
        e.find_any("setting_panel")->set_active(true);
        ui.server = ui.panel->get<game::ServerData>();
        // Reset last, so the slow frames of booting and loading the level do not count against the
        // frame limit a test checks.
        longest_step = {};
    }

    void step() {
        const auto t0 = Clock::now();
        session->engine().step();
        longest_step = std::max(longest_step, Clock::now() - t0);
    }

    // Taps the opening control and steps until no download is left.
    void open_and_settle() {
        // The loop steps before it looks at the count, so the tap gets at least one frame. It ends
        // at the first frame that leaves nothing in flight; a request that follows from an earlier
        // one must therefore start in the frame that handles the earlier answer, or the wait ends
        // between the two.
        tap("btn_promo");
        const auto until = Clock::now() + std::chrono::seconds(10);
        do {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (session->http().in_flight() > 0 && Clock::now() < until);
        ASSERT_EQ(session->http().in_flight(), 0u) << "downloads did not end";
        // One more frame after the last download, so that work left for the following frame is
        // done before the test looks.
        step();
    }

    // Clicks the button component directly, with no pointer event or hit test, so it does not show
    // that the control can be reached on screen.
    void tap(const char* name) {
        Object* o = session->engine().find_any(name);
        ASSERT_NE(o, nullptr) << name;
        o->get<Button>()->click();
    }

    // Copies the prefs out before the session that owns them is destroyed. A second call does
    // nothing, so a test may end a run itself and still leave TearDown() to call it again.
    void end_run() {
        if (!session) return;
        prefs = session->prefs().all();
        session.reset();
    }

    [[nodiscard]] std::string stored(const char* key) const { return session->prefs().get_string(key); }
    // Counts lines, not occurrences: a line that holds the text twice adds one. The log is the
    // current session's, so a count covers one run and has to be read before end_run().
    [[nodiscard]] int logged(std::string_view part) const {
        int n = 0;
        for (const auto& line : session->log().history()) n += line.find(part) != std::string::npos;
        return n;
    }
    // A profile folder that was never created counts as empty. Directory order is unspecified, so
    // compare the whole list only where at most one file is expected; with two, the tests compare
    // the size.
    [[nodiscard]] std::vector<std::string> files_written() const {
        std::vector<std::string> out;
        if (fs::exists(profile))
            for (const auto& f : fs::directory_iterator(profile)) out.push_back(f.path().filename().string());
        return out;
    }
    // Reads in binary so no byte is translated. A missing file gives an empty string, not an
    // error.
    [[nodiscard]] std::string file(const std::string& name) const {
        std::ifstream in(profile / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // An icon (PNG) and a start picture (JPG) that differ in size and colour.
    void serve_pictures() {
        // Both sizes fit inside their views, so the pictures are shown unscaled and a swap of the
        // two would show in the size checks.
        server.route("/icon.png", {.body = testsupport::png_bytes(testsupport::gradient(32, 16, 1))});
        std::string error;
        server.route("/start.jpg", {.body = *encode_jpg(testsupport::gradient(48, 24, 2), 90, error)});
    }
    // Sets up only the probe and the feed. The feed names /icon.png and /start.jpg, but a test
    // that expects pictures must route those itself, through serve_pictures() or its own replies.
    void serve_feed(const std::string& active, const std::string& id = "com.studio.next") {
        server.route("/ping", {.body = "pong"});
        server.route("/feed", {.body = feed(active, "Next Quest", server.url("/icon.png"), server.url("/start.jpg"), id)});
    }

    // Ends the session while the server and the temporary folder it uses still exist.
    void TearDown() override { end_run(); }
};

bool same_size(const Picture* p, int w, int h) { return p && p->width == w && p->height == h; }

}  // namespace

TEST_F(ShellServerData, NothingGoesOnLineUntilThePanelOpens) {
    // An inactive feed asks for no pictures, so opening the panel costs exactly two requests: the
    // probe and the feed.
    serve_feed("no");
    run(server.url("/ping"), server.url("/feed"));
    for (int i = 0; i < 30; ++i) step();
    // Gives a request started too early time to reach the server, so that the zero below means
    // something.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.total_hits(), 0);
    open_and_settle();
    EXPECT_EQ(server.hits("/ping"), 1);
    EXPECT_EQ(server.hits("/feed"), 1);
    // Closing and opening again starts nothing new.
    tap("btn_close_promo");
    EXPECT_FALSE(ui.panel->active_self());
    open_and_settle();
    EXPECT_EQ(server.total_hits(), 2);
}

TEST_F(ShellServerData, FirstRunOfflineKeepsThePanelsLook) {
    // Only the probe is unreachable; the feed address works. The zero hits at the end thus show
    // that a failed probe keeps the feed from being asked for at all.
    run(offline(), server.url("/feed"));
    open_and_settle();
    EXPECT_EQ(logged("local data"), 1);
    // "none" is what a fresh profile holds before any feed has been accepted.
    EXPECT_EQ(stored("ID_server"), "none");
    EXPECT_FALSE(ui.title_on());
    EXPECT_EQ(ui.icon(), nullptr);
    EXPECT_EQ(ui.start(), nullptr);
    EXPECT_TRUE(files_written().empty());
    EXPECT_EQ(server.total_hits(), 0);
}

TEST_F(ShellServerData, FeedThatIsNotActiveOnlyLogsItsName) {
    serve_pictures();
    serve_feed("Yes");  // not exactly "yes"
    run(server.url("/ping"), server.url("/feed"));
    open_and_settle();
    EXPECT_EQ(logged("Next Quest"), 1);
    EXPECT_EQ(stored("name_server"), "none");
    EXPECT_EQ(stored("ID_server"), "none");
    EXPECT_FALSE(ui.title_on());
    EXPECT_EQ(ui.icon(), nullptr);
    // Hit counts cannot be negative, so a sum of zero means neither picture was asked for.
    EXPECT_EQ(server.hits("/icon.png") + server.hits("/start.jpg"), 0);
    EXPECT_TRUE(files_written().empty());
}

TEST_F(ShellServerData, ActiveFeedFillsAndCachesThenTheNextOfflineRunShowsTheSame) {
    serve_pictures();
    serve_feed("yes");
    run(server.url("/ping"), server.url("/feed"));
    open_and_settle();
    EXPECT_EQ(stored("name_server"), "Next Quest");
    EXPECT_EQ(stored("ID_server"), "com.studio.next");
    ASSERT_TRUE(ui.title_on());
    EXPECT_EQ(ui.server->title->text, "Next Quest");
    EXPECT_TRUE(same_size(ui.icon(), 32, 16)) << "the icon comes from ImageIcon";
    EXPECT_TRUE(same_size(ui.start(), 48, 24)) << "the start picture comes from ImageStart";
    EXPECT_EQ(logged("image saved"), 2);
    // Cache names are the identifier followed by "icon" or "start", with no extension. The icon
    // was served as PNG, so the JPG signature on it shows that the picture was encoded again and
    // the download was not just copied.
    for (const char* name : {"com.studio.nexticon", "com.studio.nextstart"}) {
        SCOPED_TRACE(name);
        const std::string bytes = file(name);
        ASSERT_GE(bytes.size(), 3u);
        EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF") << "cached as JPG";
    }
    EXPECT_EQ(files_written().size(), 2u);
    // A copy, because the next run() destroys the session that owns the picture.
    const Picture online_icon = *ui.icon();

    // Same profile folder and carried prefs, but a failing probe: the name and identifier now come
    // from the prefs and the pictures from the files.
    run(offline(), server.url("/feed"));
    open_and_settle();
    EXPECT_EQ(logged("local data"), 1);
    ASSERT_TRUE(ui.title_on());
    EXPECT_EQ(ui.server->title->text, "Next Quest");
    EXPECT_TRUE(same_size(ui.icon(), 32, 16));
    EXPECT_TRUE(same_size(ui.start(), 48, 24));
    // The cache holds the picture at JPG quality, close to what was shown.
    int worst = 0;
    // Finds the largest difference in any one channel of any pixel; 63 passes and 64 fails. JPG is
    // lossy, so equality cannot be asked for.
    for (std::size_t i = 0; i < online_icon.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(online_icon.rgba[i]) - int(ui.icon()->rgba[i])));
    EXPECT_LT(worst, 64);

    // This run never read the feed, so the identifier in the link is the one stored by the run
    // before.
    tap("btn_open_link");
    ASSERT_EQ(session->links().opened().size(), 1u);
    EXPECT_EQ(session->links().opened()[0], std::string(kStore) + "com.studio.next");
}

TEST_F(ShellServerData, OneFailedPictureLeavesTheOther) {
    struct Case {
        const char* name;
        Reply icon, start;
        bool icon_shown, start_shown;
    };
    std::string error;
    const std::string jpg = *encode_jpg(testsupport::gradient(20, 10, 5), 75, error);
    const Case cases[] = {
        {"icon missing", {.status = 404}, {.body = jpg}, false, true},
        {"start fails", {.body = jpg}, {.status = 500}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would start with the identifier and the cached picture of
        // the first.
        fs::remove_all(profile);
        prefs.clear();
        // Comes before the two routes because it fills in the feed that points at them; the
        // replies are then set per case.
        serve_feed("yes");
        server.route("/icon.png", c.icon);
        server.route("/start.jpg", c.start);
        run(server.url("/ping"), server.url("/feed"));
        open_and_settle();
        EXPECT_EQ(ui.icon() != nullptr, c.icon_shown);
        EXPECT_EQ(ui.start() != nullptr, c.start_shown);
        EXPECT_EQ(logged("image saved"), 1);
        // With the icon at 404, only "com.studio.nextstart" is written; with the start picture at
        // 500, only "com.studio.nexticon".
        EXPECT_EQ(files_written(), std::vector<std::string>{c.icon_shown ? "com.studio.nexticon" : "com.studio.nextstart"});
        // Must come before the next case clears the prefs: a session still open then would have
        // its old values copied back by the end_run() inside run().
        end_run();
    }
}

TEST_F(ShellServerData, FeedDownOnlineShowsNothingEvenWithACache) {
    serve_pictures();
    serve_feed("yes");
    run(server.url("/ping"), server.url("/feed"));
    open_and_settle();
    ASSERT_EQ(files_written().size(), 2u);

    // Replaces the reply for the same path. The probe still answers, so this run counts as online
    // and must not turn to the cache, though both files are there.
    server.route("/feed", {.status = 500, .body = "down"});
    run(server.url("/ping"), server.url("/feed"));
    open_and_settle();
    EXPECT_EQ(logged("local data"), 0);
    EXPECT_EQ(logged("feed not downloaded: HTTP 500"), 1);
    EXPECT_FALSE(ui.title_on());
    EXPECT_EQ(ui.icon(), nullptr);
    EXPECT_EQ(ui.start(), nullptr);
    // The failed feed leaves the identifier stored by the first run untouched.
    EXPECT_EQ(stored("ID_server"), "com.studio.next");
}

TEST_F(ShellServerData, OfflineFillStopsAtAMissingCacheFile) {
    serve_pictures();
    serve_feed("yes");
    run(server.url("/ping"), server.url("/feed"));
    open_and_settle();
    // The start picture's file stays in place, so its absence on screen comes from the order of
    // the fill, title, icon, then start, and not from a missing file.
    fs::remove(profile / "com.studio.nexticon");
    run(offline(), server.url("/feed"));
    open_and_settle();
    EXPECT_TRUE(ui.title_on());
    EXPECT_EQ(ui.icon(), nullptr);
    EXPECT_EQ(ui.start(), nullptr) << "the fill stops at the missing icon";
    EXPECT_EQ(logged("no cached icon picture"), 1);
}

TEST_F(ShellServerData, HostileInputEndsWithALogLineAndNothingWritten) {
    // log_part is a piece of the line that must appear. feed_stored tells whether the name and
    // identifier are kept: they are stored once the feed is accepted, even if both pictures then
    // fail.
    struct Case {
        const char* name;
        Reply probe, feed, picture;
        const char* log_part;
        bool feed_stored;  // the feed itself was fine, only its pictures are bad
    };
    const Reply pong{.body = "pong"};
    const Reply silent{.mode = Reply::Mode::never_answer};
    // Both pictures share one address, so one reply per case breaks the icon and the start picture
    // alike.
    const std::string icon = server.url("/pic"), start = server.url("/pic");
    const Reply good_feed{.body = feed("yes", "Next Quest", icon, start, "com.studio.next")};
    // An empty picture reply marks the cases that end at the probe or the feed. The stream is 50 *
    // 2^20 = 52428800 bytes, and the long identifier has 151 characters, one more than the 150
    // allowed.
    const Case cases[] = {
        {"feed of 50 MB", pong, {.mode = Reply::Mode::stream, .stream_bytes = 50u << 20}, {}, "feed not downloaded: response larger than", false},
        {"feed not JSON", pong, {.body = "<html>hello</html>"}, {}, "feed ignored: not one JSON object", false},
        {"feed a JSON list", pong, {.body = "[{\"Active\":\"yes\"}]"}, {}, "feed ignored: not one JSON object", false},
        {"feed member not a string", pong, {.body = R"({"Active":true,"Name":"x"})"}, {}, "feed ignored: member \"Active\"", false},
        {"identifier ../../x", pong, {.body = feed("yes", "Evil", icon, start, "../../x")}, {}, "feed ignored: IdGame", false},
        {"identifier too long", pong, {.body = feed("yes", "Evil", icon, start, std::string(151, 'a'))}, {}, "feed ignored: IdGame", false},
        {"identifier with a query", pong, {.body = feed("yes", "Evil", icon, start, "x&id=y")}, {}, "feed ignored: IdGame", false},
        {"picture not a picture", pong, good_feed, {.body = "<html>404</html>"}, "picture not shown (icon): not a PNG or JPG", true},
        {"picture of 100000 x 100000", pong, good_feed, {.body = testsupport::png_header_only(100000, 100000)}, "limit", true},
        {"probe never answers", silent, good_feed, {}, "local data", false},
        {"feed never answers", pong, silent, {}, "feed not downloaded", false},
        {"picture never answers", pong, good_feed, silent, "picture not downloaded (start)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(profile);
        prefs.clear();
        server.route("/ping", c.probe);
        server.route("/feed", c.feed);
        server.route("/pic", c.picture);
        run(server.url("/ping"), server.url("/feed"));
        const std::int64_t frame0 = session->engine().frame();
        open_and_settle();
        // At least one, not exactly one: the same bad reply serves both pictures, so a part such
        // as "limit" may be logged for each.
        EXPECT_GE(logged(c.log_part), 1);
        EXPECT_EQ(stored("ID_server"), c.feed_stored ? "com.studio.next" : "none");
        EXPECT_EQ(stored("name_server"), c.feed_stored ? "Next Quest" : "none");
        EXPECT_EQ(ui.icon(), nullptr);
        EXPECT_EQ(ui.start(), nullptr);
        EXPECT_TRUE(files_written().empty());
        EXPECT_EQ(logged("image saved"), 0);
        // Shows that the engine went on counting frames while the requests failed.
        EXPECT_GT(session->engine().frame(), frame0);
        // Not a speed target: a frame that waited on the network would take the whole
        // timeout (0.5 s to connect, 1 s in all here); the margin allows a slow, loaded CI.
        EXPECT_LT(longest_step, std::chrono::milliseconds(400));
        end_run();
    }
}

TEST_F(ShellServerData, StoreLinkOpensTheEncodedIdentifierOrNothing) {
    struct Case {
        const char* id;
        std::vector<std::string> opened;
    };
    // "none" is opened like any other identifier and only the empty one opens nothing. In the last
    // case the space becomes %20, & becomes %26 and / becomes %2F, so the stored text stays one
    // value of the link's id parameter.
    const Case cases[] = {
        {"none", {std::string(kStore) + "none"}},
        {"", {}},
        {"a b&c/d", {std::string(kStore) + "a%20b%26c%2Fd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The zero marks an existing profile; on a first run the defaults would overwrite the
        // identifier set here.
        prefs = {{"firsttime_genaral", 0}, {"ID_server", std::string(c.id)}};
        run(offline(), offline());
        // The link opens within the click itself: no frame is stepped before the check, and the
        // promotion panel has not been opened.
        tap("btn_open_link");
        EXPECT_EQ(session->links().opened(), c.opened);
        end_run();
    }
}

TEST(ShellServerDataRecord, ReadsTheFiveMembersAndIgnoresOthers) {
    std::string error;
    auto d = game::read_data(R"({"Active":"yes","Name":"N","ImageIcon":"i","ImageStart":"s","IdGame":"g","x":1})", error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->Active, "yes");
    EXPECT_EQ(d->Name, "N");
    EXPECT_EQ(d->ImageIcon, "i");
    EXPECT_EQ(d->ImageStart, "s");
    EXPECT_EQ(d->IdGame, "g");
    // Member names are case-sensitive, so "name" is ignored as unknown. Missing members are no
    // error and read as empty strings.
    auto partial = game::read_data(R"({"name":"lower case is another member"})", error);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->Name, "");
    EXPECT_EQ(partial->Active, "");
    // Covers empty text, JSON that is not an object, a cut-off object, and known members whose
    // value is not a string; null is refused as well.
    for (const char* bad : {"", "null", "\"yes\"", "[]", "{", R"({"IdGame":5})", R"({"Name":null})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(game::read_data(bad, error));
    }
    // Nested past the depth every JSON the game reads is held to.
    EXPECT_FALSE(game::read_data("{\"Name\": \"N\", \"x\": " + std::string(64, '[') + std::string(64, ']') + "}", error));
    // The object is one level and the 64 lists inside it make 65, one past the limit. Depth counts
    // even inside a member that is otherwise ignored.
    EXPECT_EQ(error, "not one JSON object: nested deeper than 64 levels, the limit for JSON");
}

// An accepted identifier becomes the start of a file name in the profile folder, so separators and
// names made of dots are refused; "../../x" would otherwise lead out of that folder.
TEST(ShellServerDataRecord, StoreIdentifiers) {
    for (const char* ok : {"com.studio.game", "none", "A-b_9", "x"}) EXPECT_TRUE(game::plausible_store_id(ok)) << ok;
    for (const char* bad : {"", ".", "..", "../../x", "a/b", "a\\b", "a b", "a%2F", "é"})
        EXPECT_FALSE(game::plausible_store_id(bad)) << bad;
    // The limit is inclusive: 150 characters pass, 151 do not.
    EXPECT_TRUE(game::plausible_store_id(std::string(150, 'a')));
    EXPECT_FALSE(game::plausible_store_id(std::string(151, 'a')));
}

// Pictures sent far larger than their views are kept, and cached, at the size
// they are shown: a picture bomb costs a moment's decoding, not the window's memory.
TEST_F(ShellServerData, LargePicturesAreKeptAndCachedAtTheSizeTheyAreShown) {
    server.route("/icon.png", {.body = testsupport::png_bytes(testsupport::gradient(480, 240, 1))});
    std::string error;
    server.route("/start.jpg", {.body = *encode_jpg(testsupport::gradient(800, 800, 2), 90, error)});
    serve_feed("yes");
    run(server.url("/ping"), server.url("/feed"));
    open_and_settle();
    // The smaller ratio decides: 480 x 240 in 240 x 240 gives min(0.5, 1) = 0.5, so 240 x 120. The
    // start picture, 800 x 800 in 700 x 400, gives min(0.875, 0.5) = 0.5, so 400 x 400.
    EXPECT_TRUE(same_size(ui.icon(), 240, 120)) << "within 240 x 240, the aspect kept";
    EXPECT_TRUE(same_size(ui.start(), 400, 400)) << "within 700 x 400";
    for (auto [name, w, h] : {std::tuple{"com.studio.nexticon", 240, 120}, std::tuple{"com.studio.nextstart", 400, 400}}) {
        // Decodes the file itself, since the size on screen does not tell what was cached.
        auto cached = decode_picture(file(name), error);
        ASSERT_TRUE(cached) << name << ": " << error;
        EXPECT_TRUE(same_size(&*cached, w, h)) << name;
    }
    server.route("/icon.png", {.body = testsupport::png_header_only(4096, 4096)});
    // A new identifier keeps this run's cache names apart from the files the first run left.
    serve_feed("yes", "com.studio.bomb");
    run(server.url("/ping"), server.url("/feed"));
    open_and_settle();
    EXPECT_EQ(ui.icon(), nullptr) << "past the decoding limit: refused from the header";
    // Exactly one line: only the icon's 4096 x 4096 is over, while the start picture is still the
    // 800 x 800 one.
    EXPECT_EQ(logged("over the limit of 2048 x 2048"), 1);
}

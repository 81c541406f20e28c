// The save's export and import on the settings panel, played through the
// driver in-process so that every tap must reach its control, with the
// recording clipboard (or one of the fixtures below) as the device.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "devices/clipboard.hpp"
#include "devices/prefs.hpp"
#include "runtime/audio_player.hpp"
#include "savecode/save_code.hpp"
#include "support/session_fixture.hpp"

using nlohmann::json;

namespace {

// A clipboard the desktop refuses to take a text from.
struct RefusingClipboard : platform::Clipboard {
    // The base call still takes the text, and its own result is dropped on purpose. The false is
    // what tells the export that the clipboard did not get the code.
    bool put(std::string_view text) override {
        (void)Clipboard::put(text);
        return false;
    }
};

// A clipboard that answers later, as the page's field does.
struct LateClipboard : platform::Clipboard {
    // Only counted. No answer exists until the test calls answer(), so frames can pass in between.
    void ask() override { ++asked; }
    void cancel() override { ++cancelled; }
    // Leaves the answer in the base class's member, for the game to find on a later frame. With
    // `given` false it stands for a field closed without a text.
    void answer(bool given, std::string text) { answer_ = platform::ClipboardAnswer{.given = given, .text = std::move(text)}; }
    // With true the export opens no message panel of its own; the late-answer test below relies on
    // this.
    bool shows_text() const override { return true; }
    int asked = 0, cancelled = 0;
};

// Another player's save: level 9, 999 coins, music off, a level-5 melee unit on slot 0.
savecode::Save other_save() {
    // The numbers differ from those the tests open their own game with, so a label or key taken
    // from the wrong save shows up. Levels are stored from zero: 8 here is LEVEL 9 on the screen.
    savecode::Save s = {{"firsttime_genaral", 0}, {"level_general", 8}, {"coin", 999}, {"count_monster", 5},
                        {"count_warrior", 3},     {"coin_monster", 900}, {"coin_warrior", 516}, {"sound", 1},
                        {"vibration", 0},         {"guide_steps", 7},    {"music", 0}};
    // Fifteen slots for each kind of unit. The filled ones are the first for one kind and the last
    // for the other, so both ends of the board make the trip through the code.
    for (int i = 0; i < 15; ++i) {
        s["monster_type" + std::to_string(i)] = i == 0 ? 5 : 0;
        s["warrior_type" + std::to_string(i)] = i == 14 ? 3 : 0;
    }
    return s;
}

// Tests talk to the session in driver script and read the answers as JSON. open() brings the game
// to a known level and purse, run() plays lines, and state() plays lines and then asks for the
// resulting state. Each step must be accepted by the driver, so a tap on a control that cannot be
// reached fails the test at that point.
class AudioSaveCode : public testing_support::SessionFixture {
protected:
    // A session whose first run is over, standing at the level screen with
    // `coins` and the level index `level`; `clipboard` replaces the recording one.
    void open(int level, int coins, std::unique_ptr<platform::Clipboard> clipboard = nullptr,
              scenes::SessionOptions options = {.memory_prefs = true}) {
        start(std::move(options));
        // Swapped in before boot(), so that the scenes meet the replacement from their first
        // frame.
        if (clipboard) session->use_clipboard(std::move(clipboard));
        boot();
        run("until scene levels\nframes 1\n");
        // These go straight into the store while a scene is already running; the reload below
        // makes the level screen start again from them. `level` is an index, so 4 is shown as
        // LEVEL 5.
        prefs().set_int("level_general", level);
        prefs().set_int("coin", coins);
        run("reload\nframes 2\n");
    }
    // Runs driver lines; returns every state they print. A line the driver
    // refuses fails the test.
    std::vector<json> run(const std::string& script) {
        std::ostringstream out;
        std::istringstream in(script);
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void. The states printed before a refusal are still parsed and returned.
        EXPECT_EQ(app::Driver(*session, out).run(in), 0) << script << out.str();
        std::vector<json> states;
        std::istringstream lines(out.str());
        // One line is one JSON document. A line that is not JSON makes parse() throw, which also
        // fails the test.
        for (std::string l; std::getline(lines, l);)
            if (!l.empty()) states.push_back(json::parse(l));
        return states;
    }
    // The state is asked for after the whole script, so the last one printed is the one wanted
    // even when the script prints others. A null value comes back if nothing was printed.
    json state(const std::string& script = "") {
        auto s = run(script + "state\n");
        return s.empty() ? json() : s.back();
    }
    static bool shown(const json& s, const std::string& name) {
        for (const auto& n : s["shown"])
            if (n == name) return true;
        return false;
    }
    // Title first, then the four lines in screen order. All five labels must be in the state,
    // because operator[] on a const json does not add a missing key.
    static std::vector<std::string> message(const json& s) {
        return {s["labels"]["save_title"], s["labels"]["save_line1"], s["labels"]["save_line2"],
                s["labels"]["save_line3"], s["labels"]["save_line4"]};
    }
    platform::Clipboard& clipboard() { return session->clipboard(); }
};

}  // namespace

TEST_F(AudioSaveCode, ExportPutsTheWholeSaveOnTheClipboardAndInAFileAndSaysWhere) {
    testing_support::TempDir profile;
    // A real profile folder instead of the memory store, since the export must also write a file
    // there.
    open(4, 250, nullptr, {.profile_dir = profile.path()});
    // Taken with the settings already open and before the export, this is the baseline both for
    // what the code must carry and for the check that nothing changed.
    const json before = state("tap btn_setting\nframes 1\n");
    const json s = state("tap btn_export\n");
    EXPECT_TRUE(shown(s, "save_panel") && shown(s, "btn_save_ok")) << s["shown"];
    EXPECT_FALSE(shown(s, "btn_save_replace"));
    const std::string file = (profile.path() / "merge-battle-save.txt").string();
    // Cuts off just the length of the file name, so the separator stays:
    // "/tmp/p/merge-battle-save.txt" gives "/tmp/p/".
    const std::string folder = file.substr(0, file.size() - std::string("merge-battle-save.txt").size());
    EXPECT_EQ(message(s), (std::vector<std::string>{"SAVE EXPORTED", "LEVEL 5, coins 250", "The code is on the clipboard and in",
                                                    "merge-battle-save.txt in the folder", folder}));
    EXPECT_EQ(clipboard().puts(), 1);
    const auto code = savecode::decode(clipboard().held);
    // Fatal, because the comparison below means nothing if the code did not decode.
    ASSERT_EQ(code.problem, savecode::Problem::none) << clipboard().held;
    // Every key of the profile but the device's own, with its stored value.
    json carried = before["profile"];
    // The device's keys are taken from the expected side only. If one of them slipped into the
    // code, the two objects would differ and the test would fail.
    for (const std::string& key : savecode::device_keys()) carried.erase(key);
    json decoded = json::object();
    // std::get throws if a value is not a 32-bit integer, so the type of each carried value is
    // checked along with its number.
    for (const auto& [key, value] : code.save) decoded[key] = std::get<std::int32_t>(value);
    EXPECT_EQ(decoded, carried);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The file holds the same code as the clipboard, ended by one newline.
    EXPECT_EQ(text, clipboard().held + "\n");

    const json after = state("tap btn_save_ok\n");
    EXPECT_FALSE(shown(after, "save_panel"));
    EXPECT_TRUE(shown(after, "setting_panel")) << "back on the settings";
    EXPECT_EQ(after["profile"], before["profile"]) << "an export changes nothing";
}

TEST_F(AudioSaveCode, ExportSaysWhatReachedThePlayerWhenTheClipboardOrTheFolderFails) {
    // Three of the four combinations; the one where both work has its own test above. One way out
    // is enough for the export to count as done, and the title turns to failure only when both are
    // closed.
    const struct {
        bool folder, clipboard_takes;
        const char* title;
        const char* line2;
    } cases[] = {{false, true, "SAVE EXPORTED", "The code is on the clipboard."},
                 {true, false, "SAVE EXPORTED", "The clipboard refused the code; it is in"},
                 {false, false, "EXPORT FAILED", "The code could not be put on"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line2);
        testing_support::TempDir profile;
        scenes::SessionOptions options{.memory_prefs = true};
        // Assigns the whole struct, so memory_prefs also returns to its default. Without a folder
        // the memory store stays, and the export has nowhere to write a file.
        if (c.folder) options = {.profile_dir = profile.path()};
        open(0, 7, c.clipboard_takes ? nullptr : std::make_unique<RefusingClipboard>(), options);
        const json s = state("tap btn_setting\nframes 1\ntap btn_export\n");
        EXPECT_EQ(s["labels"]["save_title"], c.title);
        EXPECT_EQ(s["labels"]["save_line2"], c.line2);
        EXPECT_TRUE(shown(s, "btn_save_ok"));
        session.reset();  // before its profile folder goes
    }
}

TEST_F(AudioSaveCode, ImportShowsBothSavesAndOnlyReplaceWritesTheCodesSaveWholeAndReloads) {
    open(2, 10);
    prefs().set_string("name_server", "Tower Quest");  // the device's promotion entry
    clipboard().held = savecode::encode(other_save());
    const json before = state("tap btn_setting\nframes 1\n");

    json s = state("tap btn_import\n");
    // The code's save comes first and the running game second, both with the stored level plus
    // one: 8 reads LEVEL 9 and 2 reads LEVEL 3. The last line must be blank.
    EXPECT_EQ(message(s), (std::vector<std::string>{"IMPORT THIS SAVE?", "LEVEL 9, coins 999",
                                                    "It takes the place of this game:", "LEVEL 3, coins 10", ""}));
    EXPECT_TRUE(shown(s, "btn_save_replace") && shown(s, "btn_save_cancel"));
    EXPECT_FALSE(shown(s, "btn_save_ok"));
    EXPECT_FALSE(s["screen"]["controls"].contains("btn_close")) << "the settings under the question are out of reach";
    s = state("tap btn_save_cancel\n");
    EXPECT_FALSE(shown(s, "save_panel"));
    EXPECT_EQ(s["profile"], before["profile"]) << "CANCEL changes nothing";

    // Kept to show that REPLACE really wrote to the store. Only growth is checked, not the number
    // of writes.
    const std::uint64_t writes_before = prefs().revision();
    s = state("tap btn_import\ntap btn_save_replace\nframes 2\n");
    EXPECT_GT(prefs().revision(), writes_before);
    // Built from nothing instead of from the old profile, and compared as a whole: a key left over
    // from the old game fails the test just as a missing one does.
    json expected = json::object();
    for (const auto& [key, value] : other_save()) expected[key] = std::get<std::int32_t>(value);
    expected["name_server"] = "Tower Quest";
    expected["ID_server"] = before["profile"]["ID_server"];
    EXPECT_EQ(s["profile"], expected) << "the code's save, and the device's keys as they were";
    EXPECT_EQ(s["labels"]["level_nbr_txt"], "LEVEL9") << "the level loaded again from the new save";
    EXPECT_EQ(s["labels"]["txt_mmoney"], "999");
    EXPECT_FALSE(shown(s, "setting_panel"));
    EXPECT_EQ(s["board"][0]["kind"], "monster");
    EXPECT_EQ(s["board"][0]["level"], 5);
    platform::Object* music = engine().find("BG_Sound");
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->get<platform::AudioPlayer>()->is_playing()) << "the imported save has the music off";
}

TEST_F(AudioSaveCode, ACodeThatCannotBeReadGetsItsMessageAndChangesNothing) {
    const std::string good = savecode::encode(other_save());
    std::string flipped = good;
    // Picks a different letter whatever stood there, so the code is sure to change while its
    // length and its opening characters stay as they were.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    // Checked and whole, but a level no build could store.
    std::vector<savecode::KeyRow> loose(savecode::save_keys().begin(), savecode::save_keys().end());
    // The lowered minimum lets encode() write the level -5. The import checks the code against the
    // real table, where that value is out of range.
    loose[1].min = -100;
    savecode::Save negative = other_save();
    negative["level_general"] = -5;
    // After the texts that are no code at all come codes that are recognised but unusable: one
    // character changed, six cut from the end, a value out of range, and another opening mark. The
    // last has a message of its own, so it must be told apart from damage.
    const struct {
        std::string text;
        const char* title;
    } cases[] = {
        {"", "NO SAVE CODE"},
        {"my level is 9", "NOT A SAVE CODE"},
        {flipped, "DAMAGED CODE"},
        {good.substr(0, good.size() - 6), "DAMAGED CODE"},
        {savecode::encode(negative, loose), "DAMAGED CODE"},
        {"MB2" + good.substr(3), "UPDATE THE GAME"},
    };
    open(1, 40);
    const json before = state("tap btn_setting\nframes 1\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        clipboard().held = c.text;
        const json s = state("tap btn_import\n");
        EXPECT_EQ(s["labels"]["save_title"], c.title);
        EXPECT_EQ(s["labels"]["save_line4"], "Nothing was changed.");
        EXPECT_TRUE(shown(s, "btn_save_ok"));
        EXPECT_FALSE(shown(s, "btn_save_replace"));
        EXPECT_EQ(s["profile"], before["profile"]);
        // Closing the message is also what makes the next case possible, since all cases share one
        // session and the next tap needs btn_import within reach.
        EXPECT_FALSE(shown(state("tap btn_save_ok\n"), "save_panel"));
    }
}

TEST_F(AudioSaveCode, TheBackKeyClosesTheSettingsWithTheQuestionAndTheyReopenWithoutIt) {
    open(0, 0);
    clipboard().held = savecode::encode(other_save());
    const json before = state("tap btn_setting\nframes 1\ntap btn_import\n");
    // Fatal, because the later check that the question is gone would pass for the wrong reason if
    // it had never opened.
    ASSERT_TRUE(shown(before, "save_panel"));
    // One press takes away both the question and the settings under it.
    json s = state("key escape\nframes 1\n");
    EXPECT_FALSE(shown(s, "setting_panel"));
    s = state("tap btn_setting\nframes 1\n");
    EXPECT_TRUE(shown(s, "setting_panel"));
    EXPECT_FALSE(shown(s, "save_panel"));
    EXPECT_EQ(s["profile"], before["profile"]);
}

// The page's field answers frames later, or not at all: the panel waits for
// the answer, a field closed without one changes nothing, and a question the
// settings close on is taken back from the page.
TEST_F(AudioSaveCode, AnAnswerThatComesLaterIsTakenWhenItComesAndAClosedFieldChangesNothing) {
    auto late = std::make_unique<LateClipboard>();
    // Taken before the pointer is moved away. It stays valid because the session then owns the
    // same object and this test does not replace it.
    LateClipboard& page = *late;
    open(0, 0, std::move(late));
    run("tap btn_setting\nframes 1\ntap btn_export\n");
    EXPECT_EQ(page.puts(), 1);
    EXPECT_FALSE(shown(state(), "save_panel")) << "the page shows the code itself";

    // Five frames without an answer must neither open the panel nor ask a second time.
    json s = state("tap btn_import\nframes 5\n");
    EXPECT_EQ(page.asked, 1);
    EXPECT_FALSE(shown(s, "save_panel"));
    // The answer is picked up by the next frame, without another tap.
    page.answer(true, savecode::encode(other_save()));
    s = state("frames 1\n");
    EXPECT_EQ(s["labels"]["save_title"], "IMPORT THIS SAVE?");
    run("tap btn_save_cancel\n");

    run("tap btn_import\nframes 2\n");
    page.answer(false, "");
    s = state("frames 2\n");
    EXPECT_FALSE(shown(s, "save_panel")) << "the player closed the field";
    // The player closed the field, so the game has nothing to take back from the page.
    EXPECT_EQ(page.cancelled, 0);

    run("tap btn_import\nframes 2\ntap btn_close\n");
    EXPECT_EQ(page.cancelled, 1) << "the page's field is closed with the settings";
    // The answer arrives after the question was cancelled. Reopening the settings and running
    // three frames gives it every chance to appear before the check.
    page.answer(true, savecode::encode(other_save()));
    s = state("tap btn_setting\nframes 3\n");
    EXPECT_FALSE(shown(s, "save_panel")) << "an answer to a question taken back is not shown";
    EXPECT_EQ(s["profile"]["level_general"], 0);
}

// A store that notes, for each write, whether a batch was open.
class BatchWatchPrefs final : public platform::Prefs {
public:
    [[nodiscard]] int get_int(std::string_view key) const override { return store_.get_int(key); }
    [[nodiscard]] std::string get_string(std::string_view key) const override { return store_.get_string(key); }
    [[nodiscard]] bool has_key(std::string_view key) const override { return store_.has_key(key); }
    [[nodiscard]] std::map<std::string, platform::PrefValue> all() const override { return store_.all(); }
    // A depth instead of a flag, so that nested batches count as one. Nothing is held back: writes
    // reach store_ at once, and only the log tells whether a batch was open.
    void begin_batch() override { ++depth_; }
    void end_batch() override {
        --depth_;
        // Only the end of the outermost batch counts as a finished one.
        if (depth_ == 0) ++batches;
    }
    std::vector<std::pair<std::string, bool>> writes;  // key, inside a batch
    int batches = 0;

private:
    void store_int(std::string_view key, int value) override {
        // The key is copied, because a string_view may point at text that is gone by the time the
        // test reads the log.
        writes.emplace_back(std::string(key), depth_ > 0);
        store_.set_int(key, value);
    }
    void store_string(std::string_view key, std::string_view value) override {
        writes.emplace_back(std::string(key), depth_ > 0);
        store_.set_string(key, value);
    }
    void erase_key(std::string_view key) override {
        // A deletion is logged like a write, so the count of entries covers keys that are removed
        // as well as keys that are set.
        writes.emplace_back(std::string(key), depth_ > 0);
        store_.delete_key(key);
    }
    platform::MemoryPrefs store_;
    int depth_ = 0;
};

TEST_F(AudioSaveCode, AReplaceIsOneBatchWithTheFirstRunMarkerLast) {
    // Put together by hand instead of through start(), because the watching store has to be in
    // place before init() runs.
    session = std::make_unique<scenes::Session>(scenes::SessionOptions{.memory_prefs = true});
    auto watched = std::make_unique<BatchWatchPrefs>();
    BatchWatchPrefs& store = *watched;
    session->use_prefs(std::move(watched));
    std::string error;
    ASSERT_TRUE(session->init(error)) << error;
    boot();
    run("until scene levels\nframes 2\n");
    // Gives the import something to delete; the key is then left out of the code.
    store.set_int("music", 1);
    savecode::Save save = other_save();
    save.erase("music");  // absent in the code: deleted on import
    clipboard().held = savecode::encode(save);
    run("tap btn_setting\nframes 1\ntap btn_import\n");
    // Drops what the boot and the setup wrote, so that the log holds only the writes of REPLACE.
    store.writes.clear();
    const int batches = store.batches;
    run("tap btn_save_replace\n");
    ASSERT_EQ(store.batches, batches + 1);
    // One entry for each key of the table, whether it was set or, like "music" here, erased.
    ASSERT_EQ(store.writes.size(), savecode::save_keys().size());
    for (const auto& [key, batched] : store.writes) EXPECT_TRUE(batched) << key;
    EXPECT_EQ(store.writes.back().first, "firsttime_genaral");
    EXPECT_FALSE(store.has_key("music"));
}

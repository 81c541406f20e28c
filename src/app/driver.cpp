/*
 * Runs a text script against a game session, one command per line. A bounded reader hands each
 * line to a parser, which matches it to a row of the command table; that row's member function
 * then receives the remaining words and does the work. Handlers step the engine themselves, so
 * game time advances as far as the script asks. A failure travels up as false with its text in one
 * error string, and the first one ends the script. Pointer commands share the last pointer
 * position, and the UI they are tested against is collected again before each use.
 */
#include "app/driver.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/numbers.hpp"
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "devices/ads.hpp"
#include "devices/files.hpp"
#include "devices/http.hpp"
#include "devices/prefs.hpp"
#include "runtime/camera.hpp"

namespace app {

namespace {

// Splits a line into words; a word starting with a double quote runs to the
// closing quote (with \" and \\ escapes) and keeps its quotes as a marker.
bool split(const std::string& line, std::vector<std::string>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        // A quote opens a string at the start of a word and is an ordinary character elsewhere:
        // a"b c" gives the two words a"b and c".
        if (line[i] == '"') {
            // The opening quote is stored and the closing one dropped, so "7" becomes the two
            // characters "7 and stays distinct from a bare 7. Args::quoted tests for this mark and
            // Args::text removes it.
            std::string w = "\"";
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // The character after a backslash is taken as it is, so \n gives the letter n. A
                // backslash that ends the line has nothing to escape; it is kept and the string is
                // then reported as unterminated.
                if (c == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) {
                error = "unterminated string";
                return false;
            }
            // No space is needed after the closing quote: "a"b gives two words.
            words.push_back(std::move(w));
        } else {
            std::size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
            words.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return true;
}

// Empty text gives no words, which is how a command with an empty usage comes to accept no
// arguments.
std::vector<std::string> words_of(const char* text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The argument names of a usage, without the brackets of optional ones.
std::vector<std::string> placeholders(const Command& c, std::size_t& required) {
    // For "NAME [S]" the names are NAME and S and `required` is 1, so one or two arguments fit.
    std::vector<std::string> names = words_of(c.usage);
    required = 0;
    for (std::string& n : names) {
        if (n.size() > 2 && n.front() == '[' && n.back() == ']')
            n = n.substr(1, n.size() - 2);
        else
            ++required;
    }
    return names;
}

// Whether the line's words and the command's name agree as far as both go.
bool agrees(const Command& c, const std::vector<std::string>& line) {
    // Comparing up to the shorter length lets an incomplete line match: "until" agrees with every
    // "until ..." form and "move" with both "move" and "move off", while "move 3" does not agree
    // with "move off".
    const std::vector<std::string> name = words_of(c.name);
    const std::size_t n = std::min(name.size(), line.size());
    return std::equal(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), line.begin());
}

std::string usages(const std::vector<const Command*>& forms) {
    std::string text = "usage: ";
    for (std::size_t i = 0; i < forms.size(); ++i) text += (i ? " | " : "") + command_usage(*forms[i]);
    return text;
}

}  // namespace

std::string command_usage(const Command& c) {
    return *c.usage ? std::string(c.name) + " " + c.usage : std::string(c.name);
}

// `words` is a view, so the strings behind it must outlive the Args. The accessors index it
// unchecked: a handler asks size() before it reads an optional argument, and parse has already
// ensured that the required ones are there.
Args::Args(std::string command, std::vector<std::string> placeholders, std::span<const std::string> words,
           std::string& error)
    : command_(std::move(command)), placeholders_(std::move(placeholders)), words_(words), error_(error) {}

bool Args::quoted(std::size_t i) const { return !words_[i].empty() && words_[i][0] == '"'; }

// Returns false in every case, so a handler can write `return a.fail(...)` and a check can end in
// `|| must_be(...)`.
bool Args::fail(const std::string& message) {
    error_ = command_ + ": " + message;
    return false;
}

bool Args::must_be(std::size_t i, const char* what) {
    return fail(placeholders_[i] + " must be " + what + ", got \"" + words_[i] + "\"");
}

// The range is tested after the parse has stored the number, so `out` may hold a refused value;
// use it when the result is true.
bool Args::count(std::size_t i, long& out) {
    static const std::string what = "a whole number from 0 to " + std::to_string(kMostFrames);
    return (parse_whole(words_[i], out) && out >= 0 && out <= kMostFrames) || must_be(i, what.c_str());
}

bool Args::seconds(std::size_t i, double& out) {
    static const std::string what = "a number of seconds from 0 to " + std::to_string(kMostSeconds);
    // Both comparisons are false for a NaN, so it is refused like a number out of range.
    return (parse_real(words_[i], out) && out >= 0 && out <= kMostSeconds) || must_be(i, what.c_str());
}

std::string Args::text(std::size_t i) const { return quoted(i) ? words_[i].substr(1) : words_[i]; }

bool Args::slot(std::size_t i, int& out) {
    // This bounds the number alone; whether the current scene has such a cell is checked later in
    // cell_point.
    return (parse_whole(words_[i], out) && out >= 0 && out <= 14) || must_be(i, "a cell from 0 to 14");
}

// No range is applied, so a script can place the pointer outside the screen.
bool Args::pixel(std::size_t i, float& out) {
    double v = 0;
    if (!parse_real(words_[i], v)) return must_be(i, "a number (pixels of the 1080x1920 screen)");
    out = static_cast<float>(v);
    return true;
}

bool Args::letter(std::size_t i, char& out) {
    const std::string& w = words_[i];
    // The case of the letter is kept. A quoted letter is refused, because its leading quote mark
    // makes the word two characters long.
    if (w.size() != 1 || !std::isalpha(static_cast<unsigned char>(w[0]))) return must_be(i, "one letter");
    out = w[0];
    return true;
}

// Unlike the other parsers this one sets no error; the caller must word the refusal itself, as
// pref_set does.
bool Args::integer(std::size_t i, int& out) { return parse_whole(words_[i], out); }

// The options come from the placeholder itself: "on|off" gives 0 for on and 1 for off. Handlers
// test for index 0, so swapping the options in the command table would reverse their meaning.
bool Args::choice(std::size_t i, std::size_t& out) {
    std::vector<std::string> options;
    std::stringstream in(placeholders_[i]);
    for (std::string o; std::getline(in, o, '|');) options.push_back(o);
    auto it = std::find(options.begin(), options.end(), words_[i]);
    if (it == options.end()) {
        error_ = "usage: " + command_ + " " + placeholders_[i];
        return false;
    }
    out = static_cast<std::size_t>(it - options.begin());
    return true;
}

std::span<const Command> Driver::commands() {
    // The usage column is grammar as well as help: parse counts its words to decide how many
    // arguments fit, brackets mark an optional one, and bars separate the options that
    // Args::choice accepts. The rows are static because ParsedLine keeps a pointer to the chosen
    // one.
    static const Command rows[] = {
        {"frames", "N", &Driver::frames},
        {"wait", "S", &Driver::wait},
        {"until scene", "NAME [S]", &Driver::until_scene},
        {"until shown", "NAME [S]", &Driver::until_shown},
        {"until result", "[S]", &Driver::until_result},
        {"until net", "[S]", &Driver::until_net},
        {"tap", "NAME", &Driver::tap},
        {"press", "SLOT", &Driver::press},
        {"move", "SLOT", &Driver::move},
        {"move off", "", &Driver::move_off},
        {"release", "", &Driver::release},
        {"pointer down", "X Y", &Driver::pointer_down},
        {"pointer move", "X Y", &Driver::pointer_move},
        {"pointer up", "", &Driver::pointer_up},
        {"key", "K", &Driver::key},
        {"ads rewarded", "on|off", &Driver::ads_rewarded},
        {"ads outcome", "completed|closed", &Driver::ads_outcome},
        {"ads delay", "S", &Driver::ads_delay},
        // one handler for both forms: the quotes decide
        {"pref set", "KEY N", &Driver::pref_set},
        {"pref set", "KEY \"TEXT\"", &Driver::pref_set},
        {"pref delete", "KEY", &Driver::pref_delete},
        {"reload", "", &Driver::reload},
        {"state", "", &Driver::state},
    };
    return rows;
}

Driver::Driver(scenes::Session& session, std::ostream& out) : session_(session), out_(out) {}

bool read_script_line(std::istream& in, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    // Reading the buffer directly lets its exceptions reach run; the stream's own getline would
    // catch them and set a state bit, which would look like an ordinary end of input.
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        const int c = buf->sbumpc();
        // A last line without a newline is still delivered, and the next call then reports the
        // end.
        if (c == std::char_traits<char>::eof()) return !line.empty();
        if (c == '\n') return true;
        // Tested before the byte is added, so a line of exactly kLongestLine bytes passes and one
        // more byte refuses it. The rest of a long line stays unread and would come back as a new
        // line, so the caller has to stop here.
        if (line.size() == kLongestLine) {
            too_long = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

bool open_script(const std::filesystem::path& path, std::ifstream& in, std::string& error) {
    if (!platform::check_stream_source(path, platform::kScriptLimit, error)) return false;
    in.open(path, std::ios::binary);
    if (!in) error = path.string() + ": cannot be read";
    return static_cast<bool>(in);
}

// Returns 0 when the script ends and 2 at the first line that cannot be read or run. Line numbers
// count from 1 and include blank and comment lines.
int Driver::run(std::istream& script, const platform::ReadLimit& limit) {
    std::string line;
    int number = 0;
    bool too_long = false;
    std::size_t total = 0;  // bytes of the lines read, newlines included
    for (;;) {
        std::string error;
        bool more = false;
        // A file that fails under the reader (a disk error) throws from its buffer.
        try {
            more = read_script_line(script, line, too_long);
        } catch (const std::ios_base::failure& e) {
            error = std::string("the script cannot be read: ") + e.what();
        }
        // After a read failure `more` is also false; the error text is what tells it apart from
        // the end of the script.
        if (!more && error.empty()) break;
        ++number;
        total += line.size() + 1;
        if (error.empty() && too_long) error = "longer than " + std::to_string(kLongestLine) + " bytes";
        // The total is checked while reading because `script` may be any stream, whose length need
        // not be known beforehand.
        if (error.empty() && total > limit.bytes) error = "the script goes on past " + platform::limit_text(limit);
        if (!error.empty() || !execute(line, error)) {
            const std::string message = "line " + std::to_string(number) + ": " + error;
            nlohmann::ordered_json j;
            // The error goes to the output as a JSON line, in sequence with the printed states,
            // and as plain text to the error stream.
            j["error"] = message;
            out_ << json_line(j) << '\n';
            out_.flush();
            std::cerr << "merge-battle: script " << message << '\n';
            return 2;
        }
    }
    out_.flush();
    return 0;
}

// The form a line runs is the one with the longest name its first words spell
// (so "move off" wins over "move SLOT") whose argument count fits; when none
// fits, the error lists the usage of every form the line could have meant.
bool Driver::parse(const std::string& raw, ParsedLine& out, std::string& error) {
    out = {};
    std::vector<std::string>& w = out.words;
    if (!split(raw, w, error)) return false;
    // Success with no form set: a blank line or comment is valid and execute does nothing for it.
    // The # has to start the first word; further along it is an ordinary argument.
    if (w.empty() || w[0][0] == '#') return true;

    std::vector<const Command*> family;  // the forms sharing the first word
    std::vector<const Command*> meant;   // those whose name the line's words agree with
    for (const Command& c : commands()) {
        if (words_of(c.name)[0] != w[0]) continue;
        family.push_back(&c);
        if (agrees(c, w)) meant.push_back(&c);
    }
    if (family.empty()) {
        error = "unknown command \"" + w[0] + "\"";
        return false;
    }
    // The sort is stable, so forms with equally long names keep their table order; for "pref set"
    // either row fits and both run the same handler.
    std::vector<const Command*> longest_first = meant;
    std::stable_sort(longest_first.begin(), longest_first.end(), [](const Command* a, const Command* b) {
        return words_of(a->name).size() > words_of(b->name).size();
    });
    for (const Command* c : longest_first) {
        const std::size_t skip = words_of(c->name).size();
        // A shortened line can agree with a longer name, as "until" does with "until scene", but
        // it has not spelled the command in full.
        if (skip > w.size()) continue;
        const std::size_t given = w.size() - skip;
        std::size_t required = 0;
        std::vector<std::string> args = placeholders(*c, required);
        // For "until scene Menu 5" the name takes 2 words and 2 are given, within the range 1 to
        // 2, so the form is chosen. For a bare "move" neither form fits, and the error lists "move
        // SLOT" and "move off".
        if (given < required || given > args.size()) continue;
        out.form = c;
        out.skip = skip;
        out.placeholders = std::move(args);
        return true;
    }
    error = usages(meant.empty() ? family : meant);
    return false;
}

bool Driver::execute(const std::string& raw, std::string& error) {
    ParsedLine line;
    if (!parse(raw, line, error)) return false;
    if (!line.form) return true;
    // `a` views the words held by `line`, so `line` must live until the handler returns. Its
    // placeholders are moved away here, but the words stay in place.
    Args a(line.form->name, std::move(line.placeholders), std::span<const std::string>(line.words).subspan(line.skip),
           error);
    return (this->*(line.form->run))(a);
}

bool Driver::run_frames(long n) {
    platform::Engine& e = session_.engine();
    for (long i = 0; i < n; ++i) e.step();
    return true;
}

// The condition is tested before each step: one that already holds costs no frame, and after the
// last allowed frame it is tested once more before the timeout. With 0 seconds it is tested once
// and no frame runs.
bool Driver::run_until(const std::function<bool()>& done, double seconds, const std::string& what,
                       std::string& error) {
    platform::Engine& e = session_.engine();
    // The small subtraction absorbs rounding before ceil: a product of 6.0000000001 gives 6
    // frames, not 7, while a real fraction such as 0.11 s at 60 fps, 6.6, still rounds up to 7.
    const std::int64_t limit = static_cast<std::int64_t>(std::ceil(seconds * e.fps() - 1e-7));
    for (std::int64_t i = 0; !done(); ++i) {
        if (i >= limit) {
            std::ostringstream m;
            m << "timed out after " << seconds << " s waiting for " << what;
            error = m.str();
            return false;
        }
        e.step();
    }
    return true;
}

// `i` is the position of the optional time: when the line omits it, `fallback` stands, otherwise a
// bad value fails with the message from Args::seconds.
bool Driver::timeout(Args& a, std::size_t i, double fallback, double& out) {
    out = fallback;
    return a.size() <= i || a.seconds(i, out);
}

// The output is not flushed here; run does that when the script ends or fails.
void Driver::print_state() { out_ << json_line(build_state(session_, cursor_)) << '\n'; }

// The UI as the window would have drawn it after the last frame: what a
// press is tested against.
const platform::UiScene& Driver::ui_now() {
    // The result refers to one member that the next call collects into again, so don't hold it
    // across a step or another call.
    ui_.collect(session_.engine());
    return ui_;
}

void Driver::route_down(glm::vec2 p) {
    // Remembered because a release carries no position of its own: route_up lifts at the point
    // stored by the last down or move.
    last_pointer_ = p;
    pointer_.down(p, ui_now(), session_.engine().input());
}

void Driver::route_move(glm::vec2 p) {
    last_pointer_ = p;
    pointer_.move(p, ui_now(), session_.engine().input());
}

// Up where the pointer last was, as a finger lifts.
void Driver::route_up() { pointer_.up(last_pointer_, ui_now(), session_.engine().input()); }

bool Driver::cell_point(int slot, float& x, float& y, std::string& error) {
    platform::Engine& e = session_.engine();
    auto* gc = e.find_component<game::GameController>();
    // The controller's own camera is preferred and the main camera is the fallback. The slot is
    // checked against the real list, which may be shorter than the 0 to 14 that the argument
    // parser allows.
    platform::Camera* cam = gc && gc->cam ? gc->cam : e.main_camera();
    if (!gc || !cam || slot >= static_cast<int>(gc->list_cadres.size())) {
        error = "no board in the scene \"" + e.active_scene_name() + "\"";
        return false;
    }
    const game::Cadre& c = *gc->list_cadres[static_cast<std::size_t>(slot)];
    // The cell's `pos` marks the point when it is set; otherwise the cell's own object does.
    const glm::vec3 p = cam->world_to_screen_point(c.pos ? c.pos->position() : c.object().position());
    x = p.x;
    y = p.y;
    return true;
}

bool Driver::off_board_point(float& x, float& y, std::string& error) {
    // The ground one row beyond the row nearest the enemy: no cell there.
    platform::Engine& e = session_.engine();
    auto* gc = e.find_component<game::GameController>();
    platform::Camera* cam = gc && gc->cam ? gc->cam : e.main_camera();
    // Index 7 is read below, so at least 8 cells are needed.
    if (!gc || !cam || gc->list_cadres.size() < 8) {
        error = "no board in the scene \"" + e.active_scene_name() + "\"";
        return false;
    }
    const glm::vec3 front = gc->list_cadres[2]->object().position();
    const glm::vec3 second = gc->list_cadres[7]->object().position();
    // Mirrors the second row across the front one: with the rows at 1 and 3 along an axis, the
    // point is 1 - (3 - 1) = -1. The step is taken in the world and then projected, so it follows
    // the camera's perspective.
    const glm::vec3 p = cam->world_to_screen_point(front - (second - front));
    x = p.x;
    y = p.y;
    return true;
}

// --- the commands ---------------------------------------------------------

bool Driver::frames(Args& a) {
    long n = 0;
    return a.count(0, n) && run_frames(n);
}

bool Driver::wait(Args& a) {
    double s = 0;
    // Rounded as in run_until: 0.5 s at 60 fps is 30 frames. They are stepped without sleeping, so
    // this is game time and not wall time.
    return a.seconds(0, s) && run_frames(static_cast<long>(std::ceil(s * session_.engine().fps() - 1e-7)));
}

bool Driver::until_scene(Args& a) {
    platform::Engine& e = session_.engine();
    double s = 0;
    if (!timeout(a, 1, 30, s)) return false;
    const std::string& name = a.word(0);
    // A misspelled scene is refused at once instead of using up the whole timeout.
    if (e.scene_index(name) < 0) return a.fail("no scene named \"" + name + "\"");
    return run_until([&] { return e.active_scene_name() == name; }, s, "scene " + name, a.error());
}

bool Driver::until_shown(Args& a) {
    platform::Engine& e = session_.engine();
    double s = 0;
    if (!timeout(a, 1, 30, s)) return false;
    const std::string& name = a.word(0);
    // An object may come into being later, so an unknown name cannot be refused up front; a
    // misspelled one ends in the timeout.
    return run_until([&] { return e.find(name) != nullptr; }, s, "object " + name + " to be shown", a.error());
}

bool Driver::until_result(Args& a) {
    platform::Engine& e = session_.engine();
    double s = 0;
    if (!timeout(a, 0, 120, s)) return false;
    return run_until(
        [&] {
            // Looked up again on each test, since a scene change may replace the controller.
            // Having none counts as no result yet, and a battle that has not started is told apart
            // from a finished one by game_start.
            auto* gc = e.find_component<game::GameController>();
            return gc && gc->game_start && !gc->game_run;
        },
        s, "a battle result", a.error());
}

// The one command whose frames follow the wall clock: the promotion panel's
// downloads finish in real time, so the frames are paced (each starts no
// earlier than 1/fps s after the one before) and the limit is wall time. It
// runs at least one frame: a request asked for by a tap just before (a panel
// shown) starts in that frame.
bool Driver::until_net(Args& a) {
    using Clock = std::chrono::steady_clock;
    double s = 0;
    if (!timeout(a, 0, 20, s)) return false;
    platform::Engine& e = session_.engine();
    const platform::Http* http = e.services().http;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / e.fps()));
    auto next = start;
    do {
        // Testing `next` as well avoids sleeping up to a frame that would start at or after the
        // deadline.
        if (next >= deadline || Clock::now() >= deadline) {
            std::ostringstream m;
            m << "timed out after " << s << " s of wall time waiting for the network";
            a.error() = m.str();
            return false;
        }
        std::this_thread::sleep_until(next);
        // Counted from the present moment and not from the previous target, so a slow frame is not
        // followed by a burst of frames catching up.
        next = Clock::now() + frame;
        e.step();
    } while (http && http->in_flight() > 0);
    return true;
}

namespace {

// Why a press at the centre of `control` does not reach it, for a refused `tap`.
std::string out_of_reach(const platform::UiScene& ui, const platform::Button& control) {
    // Meant for a control that has already failed the reach test; for a reachable one the last
    // return would name the control itself.
    const int i = platform::PointerRouter::index_of(ui, &control);
    if (i < 0) return "it is not drawn, so no press reaches it";
    const platform::Rect& r = ui.control_rects[static_cast<std::size_t>(i)];
    const int hit = platform::PointerRouter::control_at(ui, {r.x + r.w / 2, r.y + r.h / 2});
    if (hit < 0) return "something drawn over it (a panel) takes a press at its centre";
    return "a press at its centre goes to \"" + ui.controls[static_cast<std::size_t>(hit)]->object().name() +
           "\", drawn over it";
}

}  // namespace

// A click as a finger gives it: on a control that a press at its centre
// reaches, so none hidden under a panel.
bool Driver::tap(Args& a) {
    const std::string& name = a.word(0);
    platform::Object* o = session_.engine().find(name);
    platform::Button* b = o ? o->get<platform::Button>() : nullptr;
    if (!b) return a.fail("no shown control named \"" + name + "\"");
    const platform::UiScene& ui = ui_now();
    if (!platform::PointerRouter::reaches(ui, *b)) return a.fail("\"" + name + "\" is out of reach: " + out_of_reach(ui, *b));
    // The click is given directly, not through the pointer router, so the remembered pointer
    // position is unchanged. No frame runs either; anything that needs one waits for the next
    // command that steps.
    b->click();
    return true;
}

// The pointer stays down after this command, so "press 3", "move 7", "release" is a drag from cell
// 3 to cell 7. One frame runs per command so that the game handles each pointer event before the
// next arrives.
bool Driver::press(Args& a) {
    int slot = 0;
    float x = 0, y = 0;
    if (!a.slot(0, slot) || !cell_point(slot, x, y, a.error())) return false;
    route_down({x, y});
    return run_frames(1);
}

bool Driver::move(Args& a) {
    int slot = 0;
    float x = 0, y = 0;
    if (!a.slot(0, slot) || !cell_point(slot, x, y, a.error())) return false;
    route_move({x, y});
    return run_frames(1);
}

bool Driver::move_off(Args& a) {
    float x = 0, y = 0;
    if (!off_board_point(x, y, a.error())) return false;
    route_move({x, y});
    return run_frames(1);
}

bool Driver::release(Args&) {
    route_up();
    return run_frames(1);
}

// X is read first and a bad X stops the check, so the error names the first wrong coordinate.
bool Driver::pixel_point(Args& a, glm::vec2& out) { return a.pixel(0, out.x) && a.pixel(1, out.y); }

bool Driver::pointer_down(Args& a) {
    glm::vec2 p{};
    if (!pixel_point(a, p)) return false;
    route_down(p);
    return run_frames(1);
}

bool Driver::pointer_move(Args& a) {
    glm::vec2 p{};
    if (!pixel_point(a, p)) return false;
    route_move(p);
    return run_frames(1);
}

bool Driver::pointer_up(Args&) {
    route_up();
    return run_frames(1);
}

bool Driver::key(Args& a) {
    char k = platform::Input::kBack;  // `key escape`: the back key
    // For "escape" the letter parser is skipped and `k` keeps the back key; any other word must be
    // a single letter.
    if (a.word(0) != "escape" && !a.letter(0, k)) return false;
    session_.engine().input().queue_key(k);
    return run_frames(1);
}

platform::ScriptedAds* Driver::scripted_ads(Args& a) {
    // Null when the session uses another ad service. Callers test the pointer before parsing their
    // argument, so this message is the one reported and nothing is written through a null pointer.
    platform::ScriptedAds* ads = session_.scripted_ads();
    if (!ads) a.error() = "ads: this session does not use the scripted ad service";
    return ads;
}

bool Driver::ads_rewarded(Args& a) {
    platform::ScriptedAds* ads = scripted_ads(a);
    std::size_t which = 0;
    if (!ads || !a.choice(0, which)) return false;
    // Index 0 is "on", the first option in the table. Like the other ad settings it takes effect
    // without running a frame.
    ads->available = which == 0;
    return true;
}

bool Driver::ads_outcome(Args& a) {
    platform::ScriptedAds* ads = scripted_ads(a);
    std::size_t which = 0;
    if (!ads || !a.choice(0, which)) return false;
    // Index 0 is "completed"; "closed" makes this false.
    ads->completes = which == 0;
    return true;
}

bool Driver::ads_delay(Args& a) {
    platform::ScriptedAds* ads = scripted_ads(a);
    double s = 0;
    if (!ads || !a.seconds(0, s)) return false;
    ads->delay = s;
    return true;
}

bool Driver::pref_set(Args& a) {
    platform::Prefs& prefs = session_.prefs();
    // The quotes choose the stored type: `pref set coin 7` writes an integer and `pref set coin
    // "7"` writes a string. The key is read through text(), so it may be quoted too, for instance
    // to contain a space.
    if (a.quoted(1)) {
        prefs.set_string(a.text(0), a.text(1));
        return true;
    }
    int v = 0;
    if (!a.integer(1, v))
        return a.fail("value must be a 32-bit integer or a \"quoted text\", got \"" + a.word(1) + "\"");
    prefs.set_int(a.text(0), v);
    return true;
}

bool Driver::pref_delete(Args& a) {
    session_.prefs().delete_key(a.text(0));
    return true;
}

bool Driver::reload(Args&) {
    platform::Engine& e = session_.engine();
    // Loads the scene that is already active, by its index; the frame that follows belongs to the
    // command, so the next line starts after one step.
    e.load_scene(e.active_scene_index());
    return run_frames(1);
}

// Runs no frame, so it reports the session as the previous command left it.
bool Driver::state(Args&) {
    print_state();
    return true;
}

}  // namespace app

#pragma once
// The headless driver: runs the real game from a line-oriented script and prints
// observable state as JSON lines. Its commands and names are a contract that
// tests, replays, bots and tools rely on: extend them, never rename them.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/driver_state.hpp"
#include "devices/limits.hpp"
#include "runtime/pointer_router.hpp"
#include "runtime/ui_scene.hpp"
#include "scenes/session.hpp"

namespace platform {
class ScriptedAds;
}

namespace app {

class Driver;

// What one script line may ask for. A line runs a bounded number of frames, so
// a script always ends: a longer run is several lines.
inline constexpr long kMostFrames = 1000000;    // frames N
inline constexpr long kMostSeconds = 3600;  // S of wait, until and ads delay: an hour of game time
inline constexpr std::size_t kLongestLine = platform::kScriptLineBytes;  // bytes, without the newline

// Reads one script line (without its newline) of at most kLongestLine bytes;
// a longer one is cut there with `too_long` set, and the rest of it is never
// read into memory. False at the end of the input.
bool read_script_line(std::istream& in, std::string& line, bool& too_long);

// Opens a script file for Driver::run: a file within the script limit, or a
// pipe (which run() bounds as it reads); false with "FILE: why" for a folder,
// a device or a file that cannot be read.
bool open_script(const std::filesystem::path& path, std::ifstream& in, std::string& error);

// The words of a script line after a command's name, read through one parser
// per kind of argument. A parser that fails writes "<command>: <ARG> must
// be ..., got "<word>"" into the error, naming the argument as the usage does.
class Args {
public:
    Args(std::string command, std::vector<std::string> placeholders, std::span<const std::string> words,
         std::string& error);

    [[nodiscard]] const std::string& command() const { return command_; }
    [[nodiscard]] std::size_t size() const { return words_.size(); }
    [[nodiscard]] const std::string& word(std::size_t i) const { return words_[i]; }
    // A word written in double quotes (it keeps its opening quote as a marker).
    [[nodiscard]] bool quoted(std::size_t i) const;
    // The word as text: without the quote marker of a quoted word ("a b" is a b).
    [[nodiscard]] std::string text(std::size_t i) const;

    bool count(std::size_t i, long& out);      // N: a whole number >= 0
    bool seconds(std::size_t i, double& out);  // S: a number of seconds >= 0
    bool slot(std::size_t i, int& out);        // SLOT: a board cell, 0 to 14
    bool pixel(std::size_t i, float& out);     // X, Y: a screen coordinate in pixels
    bool letter(std::size_t i, char& out);     // K: one letter
    bool integer(std::size_t i, int& out);     // a 32-bit integer (no message: the caller words it)
    // on|off and the like: the index of the alternative the word names.
    bool choice(std::size_t i, std::size_t& out);

    // Fails with "<command>: <message>".
    bool fail(const std::string& message);
    // The line's error, for messages that name no command.
    [[nodiscard]] std::string& error() { return error_; }

private:
    bool must_be(std::size_t i, const char* what);

    std::string command_;
    std::vector<std::string> placeholders_;
    std::span<const std::string> words_;
    std::string& error_;
};

// One form of a script command: the words that select it, its arguments as
// the README and --help show them, and what it does.
struct Command {
    const char* name;   // "frames", "until scene"
    const char* usage;  // "N", "NAME [S]": [..] optional, a|b one of the words
    bool (Driver::*run)(Args& args);
};

// "name usage" of a command form, as the README and --help show it.
[[nodiscard]] std::string command_usage(const Command& c);

// A script line read as one command form, not yet run.
struct ParsedLine {
    std::vector<std::string> words;
    const Command* form = nullptr;  // null: a blank line or a comment
    std::size_t skip = 0;           // the words of the form's name
    std::vector<std::string> placeholders;  // the form's argument names
};

class Driver {
public:
    Driver(scenes::Session& session, std::ostream& out);

    // Every command form, in the order of the README's list.
    [[nodiscard]] static std::span<const Command> commands();

    // Runs every line; returns the exit status (0, or 2 on a malformed line, a
    // line or a script past its limit, or a read that fails, after printing
    // {"error": "line N: ..."} to `out` and a message to stderr). `limit`
    // bounds the whole script, however it arrives.
    int run(std::istream& script, const platform::ReadLimit& limit = platform::kScriptLimit);

    // Runs one line; false with a message (without the "line N: " prefix) when
    // the line is malformed. Blank lines and comments succeed.
    bool execute(const std::string& line, std::string& error);

    // Reads one line as execute() does, without running it: the form it names
    // and its words, or false with the message of a malformed line. Whether
    // the arguments are good is each command's own check (the Args parsers).
    static bool parse(const std::string& line, ParsedLine& out, std::string& error);

private:
    bool frames(Args& a);
    bool wait(Args& a);
    bool until_scene(Args& a);
    bool until_shown(Args& a);
    bool until_result(Args& a);
    bool until_net(Args& a);
    bool tap(Args& a);
    bool press(Args& a);
    bool move(Args& a);
    bool move_off(Args& a);
    bool release(Args& a);
    bool pointer_down(Args& a);
    bool pointer_move(Args& a);
    bool pointer_up(Args& a);
    bool key(Args& a);
    bool ads_rewarded(Args& a);
    bool ads_outcome(Args& a);
    bool ads_delay(Args& a);
    bool pref_set(Args& a);
    bool pref_delete(Args& a);
    bool reload(Args& a);
    bool state(Args& a);

    bool run_frames(long n);
    bool run_until(const std::function<bool()>& done, double seconds, const std::string& what, std::string& error);
    // The seconds an `until` waits at most: its optional argument i, or `fallback`.
    bool timeout(Args& a, std::size_t i, double fallback, double& out);
    // The point of a `pointer down|move X Y`.
    bool pixel_point(Args& a, glm::vec2& out);
    // The ad service a script steers; null (with the error) in a session without one.
    platform::ScriptedAds* scripted_ads(Args& a);
    void print_state();
    // Raw pointer events go through the window's router: a press on a shown
    // control belongs to it (clicked on a release over it), any other to the board.
    const platform::UiScene& ui_now();
    void route_down(glm::vec2 p);
    void route_move(glm::vec2 p);
    void route_up();
    // Screen point of a board cell's anchor, through the scene camera.
    bool cell_point(int slot, float& x, float& y, std::string& error);
    bool off_board_point(float& x, float& y, std::string& error);

    scenes::Session& session_;
    std::ostream& out_;
    StateCursor cursor_;
    platform::PointerRouter pointer_;
    platform::UiScene ui_;
    glm::vec2 last_pointer_{0.0f};
};

}  // namespace app

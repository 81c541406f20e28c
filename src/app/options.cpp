/*
 * Turns the command line into an Options value, or into one error message, and builds the --help
 * text. parse_options works in two stages: a loop reads the flags from left to right, checking
 * each value by itself, and the checks after it compare flags with the mode and with each other.
 * That split lets flags come in any order, apart from the word `sim`, which must be first. The
 * help text is written by hand for the flags but takes its script commands from the driver's own
 * table.
 */
#include "app/options.hpp"

#include <algorithm>
#include <cstdio>

#include "app/driver.hpp"
#include "app/numbers.hpp"

namespace app {

// A new flag needs its line here as well as its branch in parse_options, since nothing ties the
// two together. The defaults quoted in the text are typed in too and must follow the code.
std::string usage_text() {
    std::string text =
        "merge-battle: a portrait merge-and-battle game\n"
        "\n"
        "usage:\n"
        "  merge-battle [FLAGS]                 play in a window (the default)\n"
        "  merge-battle --headless [FLAGS]      run without a window, driven by a script (see README.md)\n"
        "  merge-battle sim [FLAGS]             play levels with a bot and report their difficulty\n"
        "  merge-battle --help                  this text\n"
        "\n"
        "flags of every mode:\n"
        "  --profile DIR     where the profile (preference store, picture cache) lives;\n"
        "                    default: the per-user data directory\n"
        "  --seed N          seed of the random generator (default 1)\n"
        "  --fps N           frames per second of game time (default 60)\n"
        "  --config FILE     a JSON object overriding values of data/config.json\n"
        "  --script FILE     driver commands (headless: default standard input;\n"
        "                    window: applied before a screenshot)\n"
        "window only:\n"
        "  --size WxH        initial window size in pixels (default 540x960)\n"
        "  --screenshot FILE write a PNG after --after seconds of game time, then exit\n"
        "  --after S         game seconds rendered before the screenshot (default 5)\n"
        "  --verbose         log lines go to standard error, not to log.txt in the profile\n"
        "  --readout         the screenshot shows the frame-time overlay (F3 in the window)\n"
        "  --record FILE     write the session as a script that --headless --script FILE replays\n"
        "  --dev             the developer keys work: U (5000 coins), R (reset the profile),\n"
        "                    M (one more archer level), N (next level); the headless driver\n"
        "                    always has them, a player's window never\n"
        "  --run-for S       close the window by itself after S seconds of real time\n"
        "  --frame-log FILE  write each drawn frame's start and busy time (ms) to FILE on close\n"
        "sim only:\n"
        "  --levels N|A-B    levels 1 to N, or A to B in the table; the bot always plays\n"
        "                    from its stored level (default 20)\n"
        "  --attempts N      a level not won within N fights is a wall (default 5)\n"
        "  --give-up N       fights on one level after which the bot stops the seed\n"
        "                    (default 20, at least --attempts)\n"
        "  --seeds N         play N seeds from --seed on, each its own player (default 1)\n"
        "  --jobs N          worker processes at a time for several seeds (default 1)\n"
        "  --strategy S      patient (buys the cheaper kind, merges when the board is\n"
        "                    full), melee, archers (buy one kind only) or eager (merges\n"
        "                    after every purchase); default patient\n"
        "  --ads             take rewarded videos: one a level for a unit the bot cannot\n"
        "                    pay for, and the reward spin's (default: none)\n"
        "  --chart FILE      also draw the chart of difficulty as FILE.svg and FILE.png\n"
        "  --json FILE       also write the records, one JSON object a level and seed\n"
        "\n"
        "script commands (one a line; # starts a comment):\n";
    // Reads the same table the driver publishes as its command forms, so a new script command
    // shows up in the help without an edit here.
    for (const Command& c : Driver::commands()) text += "  " + command_usage(c) + "\n";
    return text;
}

namespace {

// The highest level --levels accepts. It fits an int, which the narrowing casts in that branch
// depend on.
constexpr std::uint64_t kMaxSimLevel = 100000;

}  // namespace

// Expects the arguments without the program's name, as the test for `sim` at index 0 shows. The
// first bad flag ends the parse with nullopt and a complete message in `error`; on success `error`
// is left untouched. A flag given twice keeps its last value.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
    Options o;
    o.window.screenshot_after = 5.0;
    // These two only remember that such a flag was seen. The mode may come later, as in `--size
    // 540x960 --headless`, so the verdict has to wait until the loop is over.
    bool window_flags = false;
    bool sim_flags = false;
    // Zero can stand for "not given" because the parser below refuses any count under 1.
    int give_up = 0;  // 0: not given
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the flag's value and advances `i`, so the loop does not read that
        // word as a flag. `a` stays bound to the flag itself, which keeps later messages right.
        auto value = [&](std::string& out) {
            // A word that begins with two dashes counts as the next flag, so `--script --headless`
            // reports a missing value. A single dash passes: `--seed -5` gets as far as the number
            // parser.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "merge-battle: " + a + " needs a value (see --help)";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.mode = Mode::help;
        } else if (a == "--headless") {
            o.mode = Mode::headless;
        } else if (a == "sim" && i == 0) {
            o.mode = Mode::sim;
        } else if (a == "--profile") {
            if (!value(v)) return std::nullopt;
            o.session.profile_dir = v;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // The number is parsed straight into the field, so the field's own type sets the upper
            // limit and an overflow is refused, not wrapped.
            if (!parse_whole(v, o.session.seed)) {
                error = "merge-battle: --seed needs a whole number >= 0, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            std::uint64_t fps = 0;
            // The unsigned type rejects a minus sign and the parse rejects overflow, which leaves
            // 0 and values above 1000 to the comparisons. The cast to int below therefore keeps
            // the value.
            if (!parse_whole(v, fps) || fps < 1 || fps > 1000) {
                error = "merge-battle: --fps needs a whole number from 1 to 1000, got \"" + v + "\"";
                return std::nullopt;
            }
            o.session.fps = static_cast<int>(fps);
        } else if (a == "--config") {
            if (!value(v)) return std::nullopt;
            o.session.config_override = v;
        } else if (a == "--script") {
            if (!value(v)) return std::nullopt;
            o.script = v;
        } else if (a == "--record") {
            if (!value(v)) return std::nullopt;
            o.window.record = v;
            window_flags = true;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.window.screenshot = v;
            window_flags = true;
        } else if (a == "--verbose") {
            o.window.verbose = true;
            window_flags = true;
        } else if (a == "--dev") {
            o.window.dev = true;
            window_flags = true;
        } else if (a == "--readout") {
            o.window.readout = true;
            window_flags = true;
        } else if (a == "--after") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            // The parse has to succeed before the range test means anything. parse_real takes
            // finite numbers only, which matters because a NaN would be neither below 0 nor above
            // 3600 and would slip through.
            if (!parse_real(v, s) || s < 0 || s > 3600) {
                error = "merge-battle: --after needs seconds from 0 to 3600, got \"" + v + "\"";
                return std::nullopt;
            }
            o.window.screenshot_after = s;
            window_flags = true;
        } else if (a == "--run-for") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            // Zero is refused here, although --after accepts it.
            if (!parse_real(v, s) || s <= 0 || s > 86400) {
                error = "merge-battle: --run-for needs seconds above 0, up to 86400, got \"" + v + "\"";
                return std::nullopt;
            }
            o.window.run_for = s;
            window_flags = true;
        } else if (a == "--frame-log") {
            if (!value(v)) return std::nullopt;
            o.window.frame_log = v;
            window_flags = true;
        } else if (a == "--levels") {
            if (!value(v)) return std::nullopt;
            const auto dash = v.find('-');
            // These starting values serve the form without a dash: "20" sets only `last` and gives
            // levels 1 to 20. "5-8" splits at the first dash into 5 and 8. "-8" and "5-" fail
            // because an empty half is no number, "8-5" because the end lies before the start, and
            // "0" because 0 is below `first`.
            std::uint64_t first = 1, last = 0;
            if ((dash == std::string::npos ? !parse_whole(v, last)
                                           : !parse_whole(v.substr(0, dash), first) || !parse_whole(v.substr(dash + 1), last)) ||
                first < 1 || last < first || last > kMaxSimLevel) {
                error = "merge-battle: --levels needs N or A-B with 1 <= A <= B <= " + std::to_string(kMaxSimLevel) +
                        ", got \"" + v + "\"";
                return std::nullopt;
            }
            o.sim.first_level = static_cast<int>(first);
            o.sim.last_level = static_cast<int>(last);
            sim_flags = true;
        } else if (a == "--attempts" || a == "--give-up" || a == "--seeds" || a == "--jobs") {
            if (!value(v)) return std::nullopt;
            // One parse and one range serve all four flags. The nested conditional below then
            // picks the variable to assign to, which works because all four are ints. --give-up
            // goes to the local variable, not to the options, so that "not given" can still be
            // told apart after the loop.
            std::uint64_t count = 0;
            if (!parse_whole(v, count) || count < 1 || count > 1000) {
                error = "merge-battle: " + a + " needs a whole number from 1 to 1000, got \"" + v + "\"";
                return std::nullopt;
            }
            (a == "--attempts" ? o.sim.attempts
             : a == "--give-up" ? give_up
             : a == "--seeds"   ? o.sim.seeds
                                : o.sim.jobs) = static_cast<int>(count);
            sim_flags = true;
        } else if (a == "--strategy") {
            if (!value(v)) return std::nullopt;
            bool known = false;
            // The word must equal the name strategy_name gives, letter for letter. A new strategy
            // has to be added to this list, to the error message and to the help text.
            for (Strategy s : {Strategy::patient, Strategy::melee, Strategy::archers, Strategy::eager})
                if (v == strategy_name(s)) {
                    o.sim.strategy = s;
                    known = true;
                }
            if (!known) {
                error = "merge-battle: --strategy needs patient, melee, archers or eager, got \"" + v + "\"";
                return std::nullopt;
            }
            sim_flags = true;
        } else if (a == "--ads" || a == "--worker") {
            (a == "--ads" ? o.sim.ads : o.sim.worker) = true;
            sim_flags = true;
        } else if (a == "--chart" || a == "--json") {
            if (!value(v)) return std::nullopt;
            (a == "--chart" ? o.sim.chart : o.sim.json) = v;
            sim_flags = true;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            int w = 0, h = 0;
            char x = 0;
            // All three parts must be read, and since %c takes any character the separator is
            // checked on its own: "540x960" gives 540, x and 960, while "540*960" is refused. Each
            // side must lie between 64 and 8192.
            if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 || w > 8192 ||
                h > 8192) {
                error = "merge-battle: --size needs WxH in pixels, e.g. 540x960, got \"" + v + "\"";
                return std::nullopt;
            }
            o.window.width = w;
            o.window.height = h;
            window_flags = true;
        } else {
            error = "merge-battle: unknown flag \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    // --script is not among the window flags, because both the window and the headless driver take
    // one.
    if (window_flags && o.mode == Mode::headless) {
        error = "merge-battle: --screenshot, --after, --readout, --verbose, --size, --record, --dev, --run-for and --frame-log belong to the window, not --headless";
        return std::nullopt;
    }
    if (sim_flags && o.mode != Mode::sim) {
        error = "merge-battle: --levels, --attempts, --give-up, --seeds, --jobs, --strategy, --ads, --chart and --json "
                "belong to sim";
        return std::nullopt;
    }
    // Compared after the loop so that the order of the two flags does not matter and a default
    // --attempts counts as well. With attempts at 5, `--give-up 3` is refused, since the bot would
    // stop before a level could count as a wall.
    if (give_up && give_up < o.sim.attempts) {
        error = "merge-battle: --give-up needs at least the --attempts fights (" + std::to_string(o.sim.attempts) + ")";
        return std::nullopt;
    }
    // Without --give-up the default is raised to the attempts when needed: with a default of 20,
    // `--attempts 30` gives 30 and `--attempts 5` leaves 20. The result is never below the
    // attempts.
    o.sim.give_up = give_up ? give_up : std::max(o.sim.give_up, o.sim.attempts);
    // A single seed may still use --profile; the conflict arises only from the second seed on.
    if (o.mode == Mode::sim && o.sim.seeds > 1 && !o.session.profile_dir.empty()) {
        error = "merge-battle: --profile holds one player; several --seeds each start from a fresh profile";
        return std::nullopt;
    }
    // The window's options carry their own copy of the script path, so it is filled in once the
    // loop has settled the final value. The developer keys below also need the final mode; in sim
    // mode they stay off, even with --dev.
    o.window.script = o.script;
    // The driver is a developer's tool; a window is a player's unless told.
    o.session.developer_keys = o.mode == Mode::headless || (o.mode == Mode::window && o.window.dev);
    return o;
}

}  // namespace app

#include "app/options.hpp"

#include <cstdio>

#include "app/driver.hpp"
#include "app/numbers.hpp"

namespace app {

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
        "sim only:\n"
        "  --levels N        levels to play (default 20)\n"
        "  --attempts N      fights per level before giving up (default 5)\n"
        "\n"
        "script commands (one a line; # starts a comment):\n";
    for (const Command& c : Driver::commands()) text += "  " + command_usage(c) + "\n";
    return text;
}

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
    Options o;
    o.window.screenshot_after = 5.0;
    bool window_flags = false;
    bool sim_flags = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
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
            if (!parse_whole(v, o.session.seed)) {
                error = "merge-battle: --seed needs a whole number >= 0, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            std::uint64_t fps = 0;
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
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.window.screenshot = v;
            window_flags = true;
        } else if (a == "--after") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            if (!parse_real(v, s) || s < 0 || s > 3600) {
                error = "merge-battle: --after needs seconds from 0 to 3600, got \"" + v + "\"";
                return std::nullopt;
            }
            o.window.screenshot_after = s;
            window_flags = true;
        } else if (a == "--levels" || a == "--attempts") {
            if (!value(v)) return std::nullopt;
            std::uint64_t count = 0;
            if (!parse_whole(v, count) || count < 1 || count > 1000) {
                error = "merge-battle: " + a + " needs a whole number from 1 to 1000, got \"" + v + "\"";
                return std::nullopt;
            }
            (a == "--levels" ? o.sim.levels : o.sim.attempts) = static_cast<int>(count);
            sim_flags = true;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            int w = 0, h = 0;
            char x = 0;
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
    if (window_flags && o.mode == Mode::headless) {
        error = "merge-battle: --screenshot, --after and --size belong to the window, not --headless";
        return std::nullopt;
    }
    if (sim_flags && o.mode != Mode::sim) {
        error = "merge-battle: --levels and --attempts belong to sim";
        return std::nullopt;
    }
    o.window.script = o.script;
    return o;
}

}  // namespace app

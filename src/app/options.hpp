#pragma once
// The command line of merge-battle: modes and flags.
#include <optional>
#include <string>
#include <vector>

#include "app/sim.hpp"
#include "app/window_options.hpp"
#include "scenes/session.hpp"

namespace app {

enum class Mode { window, headless, sim, help };

struct Options {
    Mode mode = Mode::window;
    scenes::SessionOptions session;
    std::string script;  // headless or screenshot script; empty: standard input (headless)
    WindowOptions window;
    SimOptions sim;
};

// Parses argv; nullopt with a one-line message on an unknown flag or a missing or bad value.
[[nodiscard]] std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

// The text of --help: modes, flags and the script commands.
[[nodiscard]] std::string usage_text();

}  // namespace app

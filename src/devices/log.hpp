#pragma once
// The informational log: plain lines without levels. Lines are kept until the
// driver (or a test) takes them; the window also echoes them to standard error.
#include <string>
#include <string_view>
#include <vector>

#include "devices/recent.hpp"

namespace platform {

class Log {
public:
    explicit Log(bool echo_to_stderr = false) : echo_(echo_to_stderr) {}
    void info(std::string_view line);
    // The lines written since the previous call, in order.
    [[nodiscard]] std::vector<std::string> take();
    [[nodiscard]] const std::vector<std::string>& pending() const { return lines_.items(); }
    // The newest lines ever written, for tests that look back further than one take().
    [[nodiscard]] const std::vector<std::string>& history() const { return history_.items(); }
    // Whether info() already copies lines to standard error.
    [[nodiscard]] bool echoes() const { return echo_; }

private:
    bool echo_;
    // Nobody takes the lines of a window session; tests look far back.
    Recent<std::string, 20000> lines_;
    Recent<std::string, 20000> history_;
};

}  // namespace platform

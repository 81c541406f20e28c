#pragma once
// The informational log: plain lines without levels. Lines are kept until the
// driver (or a test) takes them; the window also echoes them to standard error.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
public:
    explicit Log(bool echo_to_stderr = false) : echo_(echo_to_stderr) {}
    void info(std::string_view line);
    // The lines written since the previous call, in order.
    [[nodiscard]] std::vector<std::string> take();
    [[nodiscard]] const std::vector<std::string>& pending() const { return lines_; }
    // Every line ever written, for tests that look back further than one take().
    [[nodiscard]] const std::vector<std::string>& history() const { return history_; }
    // Whether info() already copies lines to standard error.
    [[nodiscard]] bool echoes() const { return echo_; }

private:
    static constexpr std::size_t kKeep = 20000;  // lines kept of each list
    bool echo_;
    std::vector<std::string> lines_;
    std::vector<std::string> history_;
};

}  // namespace platform

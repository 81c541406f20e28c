#pragma once
// The informational log: plain lines without levels. The newest lines are
// kept; the driver (or a test) takes those it has not taken yet. The window
// writes them to a file of its run in the profile folder, or with --verbose
// echoes them to standard error.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "devices/recent.hpp"

namespace platform {

class Log {
public:
    explicit Log(bool echo_to_stderr = false) : echo_(echo_to_stderr) {}
    void info(std::string_view line);
    // The lines written since the previous call, in order (at most the
    // newest that history() still holds).
    [[nodiscard]] std::vector<std::string> take();
    // The newest lines ever written, for tests that look back further than one take().
    [[nodiscard]] const std::vector<std::string>& history() const { return history_.items(); }
    // From now on every line also goes to `dir`/log.txt, for this run. The
    // previous runs' files move up to log.1.txt ... log.<keep>.txt (the newest
    // first); older ones are removed. False with a message when the file
    // cannot be written; the log then goes on in memory.
    bool write_runs_to(const std::filesystem::path& dir, int keep, std::string& error);
    // Whether info() already copies lines to standard error.
    [[nodiscard]] bool echoes() const { return echo_; }

private:
    bool echo_;
    std::ofstream file_;
    // Nobody takes the lines of a window session; tests look far back.
    Recent<std::string, 20000> history_;
};

}  // namespace platform

#pragma once
// The informational log: plain lines without levels. The newest lines are
// kept in memory, every one of them; the driver (or a test) takes those it has
// not taken yet. The window writes them to a file of its run in the profile
// folder, or with --verbose (and in a page) echoes them to standard error.
//
// What leaves memory is kept small: some lines come every frame (a walker
// heading to an archer says "finish" on each one), so a line that repeats the
// one before is not written again; when another line comes (or the log
// closes) one line tells how often it came: "finish (repeated 239 more
// times)". And a run's file never grows past a cap: past it, log.txt moves to
// log.old.txt and a new log.txt goes on, so a run keeps at most twice the cap.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "devices/recent.hpp"

namespace platform {

class Log {
public:
    // Bytes of one log.txt before it moves to log.old.txt.
    static constexpr std::uintmax_t kFileCap = std::uintmax_t{1} << 20;

    explicit Log(bool echo_to_stderr = false) : echo_(echo_to_stderr) {}
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    void info(std::string_view line);
    // The lines written since the previous call, in order (at most the
    // newest that history() still holds).
    [[nodiscard]] std::vector<std::string> take();
    // The newest lines ever written, for tests that look back further than one take().
    [[nodiscard]] const std::vector<std::string>& history() const { return history_.items(); }
    // From now on every line also goes to `dir`/log.txt, for this run. The
    // previous runs' files move up to log.1.txt ... log.<keep>.txt (the newest
    // first); older ones, and the earlier part (log.old.txt) of the run
    // before, are removed. False with a message when the file cannot be
    // written; the log then goes on in memory. `file_cap` is for tests.
    bool write_runs_to(const std::filesystem::path& dir, int keep, std::string& error,
                       std::uintmax_t file_cap = kFileCap);
    // Whether info() already copies lines to standard error.
    [[nodiscard]] bool echoes() const { return echo_; }

private:
    [[nodiscard]] bool writes_out() const { return echo_ || file_.is_open(); }
    // Writes the count of the last line's repeats, if it came again.
    void end_repeats();
    // One line to standard error and the file, the file moved aside first if
    // the line would take it past its cap.
    void put(std::string_view line);
    void start_new_file();

    bool echo_;
    std::ofstream file_;
    std::filesystem::path dir_;         // of the file; empty while there is none
    std::uintmax_t file_cap_ = kFileCap;
    std::uintmax_t file_bytes_ = 0;     // written to this log.txt so far
    std::string last_;                  // the last line written out
    bool has_last_ = false;
    std::uint64_t repeats_ = 0;         // times last_ came again since, not yet written
    // Nobody takes the lines of a window session; tests look far back.
    Recent<std::string, 20000> history_;
};

}  // namespace platform

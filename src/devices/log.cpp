/*
 * Passes each line to the in-memory history and, where enabled, to standard error and the run's
 * file. Starting a run's file first shifts the older ones up by one number.
 */
#include "devices/log.hpp"

#include <cstdio>
#include <system_error>

namespace platform {

void Log::info(std::string_view line) {
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (file_.is_open()) file_ << line << '\n' << std::flush;
    history_.add(line);
}

bool Log::write_runs_to(const std::filesystem::path& dir, int keep, std::string& error) {
    namespace fs = std::filesystem;
    auto run = [&dir](int n) { return dir / (n == 0 ? std::string("log.txt") : "log." + std::to_string(n) + ".txt"); };
    std::error_code ec;
    fs::remove(run(keep), ec);
    // Counts down so that each target name is already free: with keep 3, log.2.txt moves to 3,
    // then 1 to 2, then log.txt to 1.
    for (int n = keep; n-- > 0;) {
        if (fs::exists(run(n), ec)) fs::rename(run(n), run(n + 1), ec);
    }
    file_.open(run(0), std::ios::trunc);
    if (!file_) {
        error = "the log file " + run(0).string() + " cannot be written";
        return false;
    }
    return true;
}

std::vector<std::string> Log::take() { return history_.take_new(); }

}  // namespace platform

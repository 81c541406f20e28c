/*
 * Keeps incoming lines in memory and passes them on to standard error and a size-capped file. A
 * line goes into the history first, then through the repeat filter, and what remains reaches
 * put(), which moves a full file aside before writing. A held-back repeat count comes out when a
 * different line arrives, when the output moves to a new run's file, or at destruction.
 */
#include "devices/log.hpp"

#include <cstdio>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kFileName = "log.txt";
constexpr const char* kOldFileName = "log.old.txt";

}  // namespace

Log::~Log() { end_repeats(); }

void Log::info(std::string_view line) {
    history_.add(line);
    if (!writes_out()) return;
    // has_last_ lets an empty first line through, which would otherwise equal the initial last_.
    // Three equal lines give one written line, then "(repeated 2 more times)".
    if (has_last_ && line == last_) {
        ++repeats_;
        return;
    }
    end_repeats();
    put(line);
    last_.assign(line);
    has_last_ = true;
}

void Log::end_repeats() {
    if (repeats_ == 0) return;
    const std::uint64_t n = repeats_;
    repeats_ = 0;
    put(last_ + " (repeated " + std::to_string(n) + (n == 1 ? " more time)" : " more times)"));
}

void Log::put(std::string_view line) {
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (!file_.is_open()) return;
    // The 1 counts the newline. An empty file is not moved aside, so a line longer than the cap is
    // still written whole.
    if (file_bytes_ > 0 && file_bytes_ + line.size() + 1 > file_cap_) start_new_file();
    // start_new_file() may have failed to reopen the file.
    if (!file_.is_open()) return;
    file_ << line << '\n' << std::flush;
    file_bytes_ += line.size() + 1;
}

// The full log.txt becomes log.old.txt (the one before goes) and a new
// log.txt starts with a line that says where the earlier ones are.
void Log::start_new_file() {
    file_.close();
    std::error_code ec;
    std::filesystem::rename(dir_ / kFileName, dir_ / kOldFileName, ec);
    file_.open(dir_ / kFileName, std::ios::trunc);
    file_bytes_ = 0;
    if (!file_) {
        std::fprintf(stderr, "merge-battle: the log file %s cannot be written; the log goes on in memory\n",
                     (dir_ / kFileName).string().c_str());
        return;
    }
    const std::string pointer = std::string("(the earlier lines of this run are in ") + kOldFileName + ")";
    file_ << pointer << '\n';
    file_bytes_ = pointer.size() + 1;
}

bool Log::write_runs_to(const std::filesystem::path& dir, int keep, std::string& error, std::uintmax_t file_cap) {
    namespace fs = std::filesystem;
    // A pending count belongs to the old output, so it is written before the files move.
    end_repeats();
    auto run = [&dir](int n) { return dir / (n == 0 ? std::string(kFileName) : "log." + std::to_string(n) + ".txt"); };
    std::error_code ec;
    fs::remove(run(keep), ec);
    fs::remove(dir / kOldFileName, ec);
    // Goes from the oldest down so that each target name is already free: with keep 2, log.1.txt
    // becomes log.2.txt, then log.txt becomes log.1.txt.
    for (int n = keep; n-- > 0;) {
        if (fs::exists(run(n), ec)) fs::rename(run(n), run(n + 1), ec);
    }
    file_.close();
    file_.open(run(0), std::ios::trunc);
    dir_ = dir;
    file_cap_ = file_cap;
    file_bytes_ = 0;
    // The new file's first line is written in full, even if it equals the previous file's last.
    has_last_ = false;
    if (!file_) {
        error = "the log file " + run(0).string() + " cannot be written";
        return false;
    }
    return true;
}

std::vector<std::string> Log::take() { return history_.take_new(); }

}  // namespace platform

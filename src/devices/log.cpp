#include "devices/log.hpp"

#include <cstdio>

namespace platform {

void Log::info(std::string_view line) {
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    // Nobody takes the lines of a long window session: keep only the newest.
    if (lines_.size() >= kKeep) lines_.erase(lines_.begin(), lines_.begin() + kKeep / 2);
    if (history_.size() >= kKeep) history_.erase(history_.begin(), history_.begin() + kKeep / 2);
    lines_.emplace_back(line);
    history_.emplace_back(line);
}

std::vector<std::string> Log::take() {
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

}  // namespace platform

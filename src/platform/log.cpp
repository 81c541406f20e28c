/*
 * Keeps each line in two lists: take() empties one by swapping, while the history keeps its own
 * copy.
 */
#include "platform/log.hpp"

#include <cstdio>

namespace platform {

void Log::info(std::string_view line) {
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    lines_.emplace_back(line);
    history_.emplace_back(line);
}

std::vector<std::string> Log::take() {
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

}  // namespace platform

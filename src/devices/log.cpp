#include "devices/log.hpp"

#include <cstdio>

namespace platform {

void Log::info(std::string_view line) {
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    lines_.add(std::string(line));
    history_.add(std::string(line));
}

std::vector<std::string> Log::take() { return lines_.take(); }

}  // namespace platform

/*
 * Parses a whole string as a finite double, refusing empty, partial or overflowing text.
 */
#include "app/numbers.hpp"

#include <cmath>
#include <cstdlib>

namespace app {

bool parse_real(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace app

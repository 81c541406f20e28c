#pragma once
// The numbers of the command line and of driver scripts: one reading of a whole
// number and one of a real number, so that a flag and a script line accept the
// same spellings.
#include <charconv>
#include <concepts>
#include <string>

namespace app {

// The whole of `s` as a decimal integer that fits T (a leading '-' only for a
// signed T; no '+', no spaces).
template <std::integral T>
[[nodiscard]] bool parse_whole(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The whole of `s` as a finite real number, as strtod reads it.
[[nodiscard]] bool parse_real(const std::string& s, double& out);

}  // namespace app

#pragma once
// Arithmetic on the game's 32-bit amounts (coins, prices, earnings, the
// level): a sum or product that would leave the range stops at its end
// instead of wrapping, so a balance, a price or a caption never turns
// negative by growing. Every such sum in the game goes through here.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace economy {

[[nodiscard]] constexpr int saturate(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

[[nodiscard]] constexpr int saturating_add(int a, int b) { return saturate(std::int64_t{a} + b); }

[[nodiscard]] constexpr int saturating_mul(int a, int b) { return saturate(std::int64_t{a} * b); }

}  // namespace economy

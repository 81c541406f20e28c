#pragma once
// The reward spin's payout. An arrow slides over a scale of zones, each with a
// multiplier; the player sees the level's earnings times the zone under the
// arrow, and a rewarded video watched to the end pays the difference: the
// earnings themselves were already paid hit by hit, so the bonus is
// (multiplier - 1) times them, and the level ends with the multiplier's worth.
#include <array>
#include <cstdint>

#include "economy/amounts.hpp"

namespace economy {

// A zone of the scale, in the arrow's local units: it holds its left edge and
// not its right.
struct SpinZone {
    float from, to;
    int multi;
};

// Left to right: 2, 3, 5, 4, 2. The 3 zone lies left of the centre and the 4
// zone right of it; the outer zones are 90 and 85 units wide.
inline constexpr std::array<SpinZone, 5> kSpinZones{{
    {-250.0f, -160.0f, 2}, {-160.0f, -52.0f, 3}, {-52.0f, 57.0f, 5}, {57.0f, 165.0f, 4}, {165.0f, 250.0f, 2},
}};

// The multiplier of the zone holding local x, or 0 off the scale.
[[nodiscard]] constexpr int spin_multiplier(float x) {
    for (const SpinZone& z : kSpinZones)
        if (x >= z.from && x < z.to) return z.multi;
    return 0;
}

// What the spin offers: the earnings times the multiplier.
[[nodiscard]] constexpr int spin_offer(int earnings, int multi) { return saturating_mul(earnings, multi); }

// What a watched video adds to the balance.
[[nodiscard]] constexpr int spin_bonus(int earnings, int multi) {
    return saturate(std::int64_t{earnings} * (std::int64_t{multi} - 1));
}

}  // namespace economy

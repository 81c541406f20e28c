#pragma once
// Training: permanent ranks bought with coins, a track for each kind (melee,
// archer), so coins always have something to buy however long the endless game
// runs. Each rank of a track multiplies the health and damage of the player's
// units of that kind by (1 + share), compounding, so a rank is worth the same
// share at every point of the game; enemies are never trained. A blow's coins
// rise with the blow's damage (rounded up), so a rank never pays less per point
// of damage dealt, and so never less per enemy beaten but for the last blow's
// overkill. Rank r + 1 of a track costs first_price x growth^r, rounded; a rank
// past the track's last, or one whose price would pass the 32-bit limit, is not
// offered: the rank before it is the track's top.
//
// Everything here is integer arithmetic, so every build and platform (the
// simulator's workers, the web build) computes the very same numbers: a factor
// is kept in billionths and rounded down at each rank (its error stays below
// a millionth over a thousand ranks), and a price is rounded half up.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "economy/amounts.hpp"

namespace economy {

enum class Track { melee, archer };

// One track's numbers, from data/training.json.
struct TrainingTrack {
    int share_percent = 10;             // health and damage each rank adds, compounding
    int first_price = 300;              // coins for rank 1
    int price_growth_permille = 1350;   // a rank's price over the one before, in thousandths (1.35)
    int last_rank = 99;                 // the highest rank the track offers
};

struct Training {
    TrainingTrack melee, archer;
    [[nodiscard]] constexpr const TrainingTrack& track(Track t) const { return t == Track::melee ? melee : archer; }
};

inline constexpr int kStatCap = 1'000'000'000;  // a unit's health and damage stop here, trained or not
inline constexpr int kMaxRank = 1000;           // no data file may offer more ranks than this
inline constexpr std::int64_t kOne = 1'000'000'000;  // a factor of 1, in billionths

// A multiplier in billionths (kOne is 1); it stops at kStatCap times, where
// every stat of at least 1 has reached its cap.
struct Factor {
    std::int64_t billionths = kOne;
    friend constexpr bool operator==(const Factor&, const Factor&) = default;
};

inline constexpr std::int64_t kFactorCap = kOne * kStatCap;

namespace detail {

// f x (1 + rate/1000) rounded down, stopping at kFactorCap; exact in 64 bits
// for a rate up to 9000 (a factor of 10).
[[nodiscard]] constexpr std::int64_t grown(std::int64_t f, int rate_permille) {
    const std::int64_t rise = f / 1000 * rate_permille + f % 1000 * rate_permille / 1000;
    return rise >= kFactorCap - f ? kFactorCap : f + rise;
}

// a x f rounded down (half_up: to the nearest, halves up), for a >= 0 and a
// factor below kFactorCap; exact in 64 bits for a up to 2^31.
[[nodiscard]] constexpr std::int64_t times(std::int64_t a, Factor f, bool half_up = false) {
    const std::int64_t whole = a * (f.billionths / kOne);
    const std::int64_t part = a * (f.billionths % kOne);
    return whole + (part + (half_up ? kOne / 2 : 0)) / kOne;
}

// first x g rounded half up, or nullopt where it passes the 32-bit limit.
[[nodiscard]] constexpr std::optional<int> price_at(int first, Factor g) {
    if (g.billionths >= kFactorCap) return std::nullopt;
    const std::int64_t price = times(std::max(first, 0), g, true);
    if (price > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(price);
}

[[nodiscard]] constexpr Factor compound(int rate_permille, int times_over) {
    Factor f;
    for (int i = 0; i < times_over && f.billionths < kFactorCap; ++i) f.billionths = grown(f.billionths, rate_permille);
    return f;
}

}  // namespace detail

// What a rank multiplies health and damage by: (1 + share)^rank.
[[nodiscard]] constexpr Factor rank_factor(const TrainingTrack& t, int rank) {
    return detail::compound(t.share_percent * 10, std::clamp(rank, 0, kMaxRank));
}

// A unit's numbers that training raises.
struct UnitNumbers {
    int health = 1;
    int damage = 1;
    int hit_coin = 0;  // coins per paying blow
    friend constexpr bool operator==(const UnitNumbers&, const UnitNumbers&) = default;
};

// A unit's numbers at a factor: health and damage rounded down and stopping at
// kStatCap; the blow's coins raised as its damage was, rounded up, stopping at
// the 32-bit limit.
[[nodiscard]] constexpr UnitNumbers trained(const UnitNumbers& base, Factor f) {
    auto stat = [f](int v) {
        if (v <= 0) return v;
        if (f.billionths >= kFactorCap) return kStatCap;
        return static_cast<int>(std::min<std::int64_t>(kStatCap, detail::times(v, f)));
    };
    UnitNumbers out{.health = stat(base.health), .damage = stat(base.damage), .hit_coin = base.hit_coin};
    if (base.damage > 0 && base.hit_coin > 0 && out.damage > base.damage) {
        const std::int64_t coins = (std::int64_t{base.hit_coin} * out.damage + base.damage - 1) / base.damage;
        out.hit_coin = saturate(coins);
    }
    return out;
}

// The highest rank (up to kMaxRank) at which `strongest`'s health and damage
// still reach no further than kStatCap, untouched by the cap.
[[nodiscard]] constexpr int last_rank_within_caps(const TrainingTrack& t, const UnitNumbers& strongest) {
    Factor f;
    for (int rank = 0; rank < kMaxRank; ++rank) {
        f.billionths = detail::grown(f.billionths, t.share_percent * 10);
        if (f.billionths >= kFactorCap || detail::times(std::max(strongest.health, 0), f) > kStatCap ||
            detail::times(std::max(strongest.damage, 0), f) > kStatCap)
            return rank;
    }
    return kMaxRank;
}

// The price of the rank after `rank` (rank + 1), or nullopt when that rank is
// not offered: past the track's last rank, or priced beyond the 32-bit limit.
[[nodiscard]] constexpr std::optional<int> rank_price(const TrainingTrack& t, int rank) {
    rank = std::max(rank, 0);
    if (rank >= std::min(t.last_rank, kMaxRank)) return std::nullopt;
    return detail::price_at(t.first_price, detail::compound(t.price_growth_permille - 1000, rank));
}

// The highest rank a player can reach on the track: its last rank, or the one
// before the first rank whose price passes the 32-bit limit.
[[nodiscard]] constexpr int top_rank(const TrainingTrack& t) {
    const int last = std::clamp(t.last_rank, 0, kMaxRank);
    Factor g;  // the price growth up to `rank`, grown as rank_price grows it
    for (int rank = 0; rank < last; ++rank) {
        if (!detail::price_at(t.first_price, g)) return rank;
        g.billionths = detail::grown(g.billionths, t.price_growth_permille - 1000);
    }
    return last;
}

// A stored rank as the track can have it: below 0 reads 0, above the top the top.
[[nodiscard]] constexpr int sound_rank(const TrainingTrack& t, int stored) {
    return std::clamp(stored, 0, top_rank(t));
}

}  // namespace economy

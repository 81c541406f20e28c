#pragma once
// What a sold unit pays back. Every board cell remembers what its unit cost:
// the coins paid for the purchases it was merged from (a unit bought by video,
// or given, counts as free), summed at every merge. A sale refunds a share of
// that cost and never more, so buying and selling can never make coins; and
// selling leaves the unit prices where they are.
//
// A unit whose cost is not known (a save from before cells remembered it)
// counts the base price for each level-1 unit it holds, 4 x 2^(level - 1):
// the least any of them could have cost in coins. When such a unit is merged
// with one whose cost is known, its side counts by the same rule.
//
// The share and the level from which a sale needs a second gesture are data
// (data/economy.json, "sell").
#include <cstdint>

#include "economy/amounts.hpp"
#include "economy/prices.hpp"

namespace economy {

inline constexpr int kUnknownCost = -1;  // a cell's cost when its save predates cost memory

struct SellRule {
    int refund_percent = 50;  // of the unit's cost basis, rounded down; 0..100
    int confirm_level = 5;    // a unit of this level or higher is sold only after a second gesture
};

// The cost of a unit of `level` whose price is not known: the base price per
// level-1 unit merged into it.
[[nodiscard]] constexpr int assumed_cost(int level) {
    if (level < 1) return 0;
    if (level > 31) level = 31;  // beyond every unit level; keeps the shift inside 64 bits
    return saturate(std::int64_t{kBasePrice} << (level - 1));
}

// The cost a refund is worked out from: the remembered cost, or the assumed
// one when none is known (any negative value).
[[nodiscard]] constexpr int cost_basis(int cost, int level) { return cost >= 0 ? cost : assumed_cost(level); }

// The cost of the unit a merge of two units of `level` makes.
[[nodiscard]] constexpr int merged_cost(int cost_a, int cost_b, int level) {
    return saturating_add(cost_basis(cost_a, level), cost_basis(cost_b, level));
}

// What selling a unit of `level` with that remembered cost pays: the rule's
// share of its cost basis, rounded down, between 0 and the basis itself.
[[nodiscard]] constexpr int refund(int cost, int level, const SellRule& rule) {
    const std::int64_t basis = cost_basis(cost, level);
    const std::int64_t percent = rule.refund_percent < 0 ? 0 : rule.refund_percent > 100 ? 100 : rule.refund_percent;
    return saturate(basis * percent / 100);
}

// Whether a sale of a unit of `level` waits for a second gesture.
[[nodiscard]] constexpr bool sale_needs_confirm(int level, const SellRule& rule) { return level >= rule.confirm_level; }

}  // namespace economy

// What a sale pays back: a share of what the unit cost, never more, with the
// low rule for a unit whose cost is not known.
#include <gtest/gtest.h>

#include <climits>

#include "economy/refunds.hpp"

namespace {

constexpr economy::SellRule kHalf{.refund_percent = 50, .confirm_level = 5};

}  // namespace

TEST(EconomyRefunds, ARefundIsTheShareOfTheCostRoundedDownAndNeverAboveIt) {
    // An odd cost shows the rounding: 133 at 50 percent is 66.5 and pays 66. Shares outside 0 to
    // 100 are held to that range, so 250 pays the full 392 and -20 pays 0. INT_MAX times 50 does
    // not fit in 32 bits, so the product needs a wider type before the division.
    const struct {
        int cost, level, percent, refund;
        const char* why;
    } cases[] = {
        {132, 1, 50, 66, "half of a coin purchase"},
        {133, 1, 50, 66, "rounded down"},
        {0, 4, 50, 0, "a unit from videos is free"},
        {1, 1, 50, 0, "half a coin is no coin"},
        {392, 2, 100, 392, "the whole share is the cost, not more"},
        {392, 2, 0, 0, "no share"},
        {392, 2, 250, 392, "a share above the whole is held to the whole"},
        {392, 2, -20, 0, "a share below nothing pays nothing"},
        {INT_MAX, 10, 50, INT_MAX / 2, "the largest cost does not overflow"},
        {INT_MAX, 10, 100, INT_MAX, "nor does its whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const economy::SellRule rule{.refund_percent = c.percent, .confirm_level = 5};
        EXPECT_EQ(economy::refund(c.cost, c.level, rule), c.refund);
    }
}

TEST(EconomyRefunds, AnUnknownCostCountsTheBasePricePerLevelOneUnitMergedIn) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        // The assumed cost doubles with each level: 4 at level 1, 8 at level 2, 2048 at level 10,
        // whose half is the 1024 checked below.
        const int assumed = 4 << (level - 1);
        EXPECT_EQ(economy::assumed_cost(level), assumed);
        EXPECT_EQ(economy::cost_basis(economy::kUnknownCost, level), assumed);
        EXPECT_EQ(economy::cost_basis(-7, level), assumed) << "any negative value is unknown";
        EXPECT_EQ(economy::refund(economy::kUnknownCost, level, kHalf), assumed / 2);
    }
    EXPECT_EQ(economy::refund(economy::kUnknownCost, 10, kHalf), 1024) << "a melee 10 of an old save";
    EXPECT_EQ(economy::assumed_cost(0), 0);
    // 4 doubled 39 times is far beyond 32 bits, so the level has to be bounded before any shift.
    EXPECT_EQ(economy::assumed_cost(40), INT_MAX) << "out of range levels stop at the top";
}

TEST(EconomyRefunds, AMergeAddsBothCostsAndCountsAnUnknownSideByTheLowRule) {
    EXPECT_EQ(economy::merged_cost(132, 260, 1), 392);
    EXPECT_EQ(economy::merged_cost(0, 0, 3), 0) << "two free units make a free one";
    // The unknown side counts as a level-1 unit, 4 coins, and 4 + 260 = 264. The level passed is
    // that of the two units going in, not of the result.
    EXPECT_EQ(economy::merged_cost(economy::kUnknownCost, 260, 1), 264);
    // Two unknown level-3 units count 16 each, and their 32 is exactly the assumed cost of level
    // 4.
    EXPECT_EQ(economy::merged_cost(economy::kUnknownCost, economy::kUnknownCost, 3), economy::assumed_cost(4));
    EXPECT_EQ(economy::merged_cost(INT_MAX, INT_MAX, 9), INT_MAX) << "saturates";
}

TEST(EconomyRefunds, BuyingAndSellingNeverMakesCoins) {
    // Every road to a unit of level 3 from purchases at rising prices, some by
    // video: the refund stays within what was paid.
    for (int videos = 0; videos < 16; ++videos) {
        int price = economy::kBasePrice, paid = 0;
        int costs[4];
        for (int i = 0; i < 4; ++i) {
            const bool by_video = (videos >> i) & 1;
            costs[i] = by_video ? 0 : price;
            if (!by_video) {
                paid += price;
                price = economy::price_after_purchase(price);
            }
        }
        const int unit = economy::merged_cost(economy::merged_cost(costs[0], costs[1], 1),
                                              economy::merged_cost(costs[2], costs[3], 1), 2);
        // With mask 15 both sides are 0. A free unit must not be taken for one of unknown cost, or
        // it would be worth 16 here.
        EXPECT_EQ(unit, paid);
        for (int percent : {0, 50, 100}) {
            const economy::SellRule rule{.refund_percent = percent, .confirm_level = 5};
            EXPECT_LE(economy::refund(unit, 3, rule), paid);
        }
    }
}

TEST(EconomyRefunds, FromTheConfirmLevelOnASaleWaitsForASecondGesture) {
    // The confirm level itself already needs the second gesture, so the edge lies between 4 and 5.
    EXPECT_FALSE(economy::sale_needs_confirm(4, kHalf));
    EXPECT_TRUE(economy::sale_needs_confirm(5, kHalf));
    EXPECT_TRUE(economy::sale_needs_confirm(10, kHalf));
}

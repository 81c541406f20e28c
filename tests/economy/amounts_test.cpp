// 32-bit amounts stop at the ends of their range instead of wrapping.
#include <gtest/gtest.h>

#include <climits>

#include "economy/amounts.hpp"

TEST(EconomyAmounts, SumsAndProductsStopAtTheEndsOfTheRange) {
    EXPECT_EQ(economy::saturating_add(INT_MAX - 5, 23), INT_MAX);
    EXPECT_EQ(economy::saturating_add(INT_MIN + 5, -23), INT_MIN);
    // The two ends of the range sum to -1, so an add that clamped on seeing an extreme operand
    // would fail here.
    EXPECT_EQ(economy::saturating_add(INT_MAX, INT_MIN), -1) << "inside the range nothing is clipped";
    EXPECT_EQ(economy::saturating_mul(INT_MAX, 5), INT_MAX);
    EXPECT_EQ(economy::saturating_mul(INT_MIN, 2), INT_MIN);
    // The product is -4,900,000,000, below INT_MIN, so operands of mixed sign clamp to the bottom.
    EXPECT_EQ(economy::saturating_mul(-70000, 70000), INT_MIN);
    EXPECT_EQ(economy::saturating_mul(37, 3), 111);
}

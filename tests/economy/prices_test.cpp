// What units cost: the base price, the rise of 128 per coin purchase, what a
// balance can pay for and what it keeps.
#include <gtest/gtest.h>

#include <climits>

#include "economy/prices.hpp"

TEST(EconomyPrices, APriceRisesBy128AWithCoinsPurchaseFromFourAndStopsAtTheTop) {
    int price = economy::kBasePrice;
    for (int expected : {4, 132, 260, 388, 516}) {
        EXPECT_EQ(price, expected);
        price = economy::price_after_purchase(price);
    }
    EXPECT_EQ(economy::price_after_purchase(INT_MAX - 100), INT_MAX);
    EXPECT_EQ(economy::price_after_purchase(INT_MAX), INT_MAX);
}

TEST(EconomyPrices, ABalancePaysForAPriceItReachesAndKeepsTheRest) {
    const struct {
        int balance, price;
        bool affords;
        int after;  // the balance once paid, where it affords
    } cases[] = {
        {200, 132, true, 68}, {4, 4, true, 0},           {INT_MAX, 4, true, INT_MAX - 4},
        {3, 4, false, 0},     {INT_MAX, INT_MAX, true, 0}, {0, 4, false, 0},
        {-50, 4, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " for " + std::to_string(c.price));
        EXPECT_EQ(economy::can_afford(c.balance, c.price), c.affords);
        if (c.affords) {
            EXPECT_EQ(economy::balance_after_purchase(c.balance, c.price), c.after);
        }
    }
    EXPECT_EQ(economy::balance_after_purchase(INT_MIN, 4), INT_MIN) << "never wraps, even when misused";
}

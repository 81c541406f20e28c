#pragma once
// What a unit costs. Each kind (melee, archer) has its own price, stored in the
// profile: it starts at kBasePrice and rises by kPriceRise with every purchase
// paid in coins; a unit bought by watching a video is free and leaves the
// price as it is, so from the first run the n-th coin price of a kind is
// 4 + 128 n. A purchase needs a balance of at least the price and pays the
// price before its rise.
//
// The coins a unit was bought for are what a sale refunds from, never more, a
// unit from a video counting as free (economy/refunds.hpp); the prices of the
// training ranks grow rank by rank in economy/training.hpp.
#include "economy/amounts.hpp"

namespace economy {

inline constexpr int kBasePrice = 4;    // a kind's price before its first coin purchase
inline constexpr int kPriceRise = 128;  // coins added to a kind's price per coin purchase

// Whether a balance pays for a price: exactly the price will do.
[[nodiscard]] constexpr bool can_afford(int balance, int price) { return balance >= price; }

// The balance once `price` is paid out of it; never below the range.
[[nodiscard]] constexpr int balance_after_purchase(int balance, int price) {
    return saturate(std::int64_t{balance} - price);
}

// A kind's price after a purchase with coins; it stops at the top of the range.
[[nodiscard]] constexpr int price_after_purchase(int price) { return saturating_add(price, kPriceRise); }

}  // namespace economy

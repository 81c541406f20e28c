/*
 * Checks the balance and one kind's price every frame, but rewrites the label and bar only when
 * either number has changed.
 */
#include "ui/VideoPriceHint.hpp"

#include <algorithm>
#include <string>

#include "profile/GameManager.hpp"

namespace game {

void VideoPriceHint::update() {
    if (!label || !progress) return;
    const GameManager& gm = GameManager::current();
    const int coins = gm.getcoin();
    const int price = melee ? gm.get_actual_coin_monster() : gm.get_actual_coin_warrior();
    if (coins == shown_coins_ && price == shown_price_) return;
    shown_coins_ = coins;
    shown_price_ = price;
    label->text = std::to_string(std::max(0, coins)) + " / " + std::to_string(price);
    // 32 coins toward 128 fill 0.25; a surplus stops at 1, and a price of zero skips the division.
    progress->fill_amount = price > 0 ? std::clamp(static_cast<float>(coins) / static_cast<float>(price), 0.0f, 1.0f) : 1.0f;
}

}  // namespace game

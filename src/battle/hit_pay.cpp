/*
 * Fans one paying hit out to the log, the coin text and the UiManager, passing the same amount to
 * the text and both totals.
 */
#include "battle/hit_pay.hpp"

#include "battle/coin_text.hpp"
#include "devices/log.hpp"
#include "ui/UiManager.hpp"

namespace game {

void pay_for_hit(platform::Engine& e, platform::Object& victim, const platform::Template& pref, int hit_coin) {
    e.log().info("coins");
    show_coin_text(e, victim, pref, hit_coin);
    UiManager::current().calcul_total_coin_in_level(hit_coin);
    UiManager::current().increase_money(hit_coin);
}

}  // namespace game

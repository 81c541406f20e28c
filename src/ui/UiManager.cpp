/*
 * Keeps the level screen's labels and shop controls in step with the profile, and sends the haptic
 * pulse other screens ask for. awake() publishes the instance that current() hands out; start()
 * then finds the board and fills the labels. Coins earned in the level gather in
 * total_coin_in_level, apart from the stored balance that increase_money() credits.
 */
#include "ui/UiManager.hpp"

#include "board/GameController.hpp"
#include "runtime/checks.hpp"
#include "runtime/engine.hpp"
#include "devices/haptics.hpp"
#include "profile/GameManager.hpp"
#include "economy/amounts.hpp"
#include "economy/earnings.hpp"
#include "economy/prices.hpp"

namespace game {

UiManager* UiManager::instance = nullptr;

UiManager& UiManager::current() {
    return platform::require(instance, "no UiManager: the level screen is used outside the level scene");
}

UiManager::~UiManager() {
    // A newer screen may already have replaced the pointer in its awake(); an older one dying
    // later must not clear it.
    if (instance == this) instance = nullptr;
}

void UiManager::awake() { instance = this; }

void UiManager::start() {
    gamecontroller_script = engine().find_component<GameController>();
    // Stored levels count from 0, so 0 shows as LEVEL1.
    level_nbr_txt->text = "LEVEL" + std::to_string(economy::saturating_add(GameManager::current().getlevel(), 1));
    manage_coins_start();
}

void UiManager::update() {
    if (engine().input().key_down(platform::Input::kBack)) close_top_panel();
}

void UiManager::manage_coins_start() {
    GameManager& gm = GameManager::current();
    txt_mmoney->text = std::to_string(gm.getcoin());
    // This only switches towards the video variant and writes the price only when it is
    // affordable, so it relies on the scene starting with the coin variant shown.
    if (!economy::can_afford(gm.getcoin(), gm.get_actual_coin_monster())) {
        btn_monster_ads->set_active(true);
        btn_monster_->set_active(false);
    } else {
        txt_coin_monster->text = std::to_string(gm.get_actual_coin_monster());
    }
    if (!economy::can_afford(gm.getcoin(), gm.get_actual_coin_warrior())) {
        btn_warrior_ads->set_active(true);
        btn_warrior_->set_active(false);
    } else {
        txt_coin_warrior->text = std::to_string(gm.get_actual_coin_warrior());
    }
}

void UiManager::calcul_total_coin_in_level(int nbr) {
    total_coin_in_level = economy::earnings_after(total_coin_in_level, nbr);
}

void UiManager::increase_money(int nbr) {
    GameManager& gm = GameManager::current();
    gm.setcoin(economy::balance_after_credit(gm.getcoin(), nbr));
    txt_mmoney->text = std::to_string(gm.getcoin());
}

void UiManager::_vibrate() {
    if (GameManager::current().get_vibration() != 1) return;
    platform::HapticRequest r;
    r.kind = platform::HapticKind::heavy_impact;
    r.fallback_to_vibration = true;
    r.rumble_gamepad = true;
    r.timed_object = nullptr;
    r.controller_id = -1;
    engine().haptics().pulse(r);
}

}  // namespace game

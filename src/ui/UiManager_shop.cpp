// The unit shop: a level-1 unit on the first free cell, bought with coins (the
// price of its kind then rises, economy/prices.hpp) or with a rewarded video
// (free, price unchanged). After a coin purchase each kind whose price the
// balance no longer covers switches to its video variant. Coins of a fight
// arrive with a scene load, which switches back; coins of a sale arrive on the
// board, and switch back at once a kind the balance now covers, so a player
// who sold to buy can pay with them.
#include <string>

#include "audio/SoundManager.hpp"
#include "board/GameController.hpp"
#include "devices/ads.hpp"
#include "devices/prefs.hpp"
#include "runtime/engine.hpp"
#include "devices/log.hpp"
#include "profile/GameManager.hpp"
#include "economy/prices.hpp"
#include "ui/UiManager.hpp"
#include "ui/rewarded_line.hpp"

namespace game {

namespace {

constexpr double kMessageSeconds = 1.5;  // the no-video message stays this long

// Switches a kind to its video variant when the balance is below its price.
void switch_if_short(platform::Object* coin_btn, platform::Object* ads_btn, int price) {
    if (!economy::can_afford(GameManager::current().getcoin(), price)) {
        ads_btn->set_active(true);
        coin_btn->set_active(false);
    }
}

// The coin side of a purchase, once the unit stands on the board: the price paid
// before its rise, the kind's price raised, and each kind whose price the new
// balance no longer covers switched to its video variant.
void pay_for_unit(UiManager& ui, int price, void (GameManager::*set_price)(int), platform::Text* price_label) {
    GameManager& gm = GameManager::current();
    gm.setcoin(economy::balance_after_purchase(gm.getcoin(), price));
    const int raised = economy::price_after_purchase(price);
    (gm.*set_price)(raised);
    price_label->text = std::to_string(raised);
    ui.show_spent_balance();
}

}  // namespace

void UiManager::show_spent_balance() {
    GameManager& gm = GameManager::current();
    txt_mmoney->text = std::to_string(gm.getcoin());
    switch_if_short(btn_monster_, btn_monster_ads, gm.get_actual_coin_monster());
    switch_if_short(btn_warrior_, btn_warrior_ads, gm.get_actual_coin_warrior());
}

void UiManager::btn_add_monster() {
    _vibrate();
    SoundManager::current().Play("deploy");
    if (gamecontroller_script->list_empty_cadres.empty()) return;
    GameManager& gm = GameManager::current();
    const int price = gm.get_actual_coin_monster();
    if (!economy::can_afford(gm.getcoin(), price)) return;
    const platform::PrefsBatch one_write(engine().prefs());  // the unit, what it cost and the payment at once
    gamecontroller_script->add_monster_to_scene(price);
    gamecontroller_script->save_details_cadres();
    pay_for_unit(*this, price, &GameManager::set_actual_coin_monster, txt_coin_monster);
}

void UiManager::btn_add_warrior() {
    _vibrate();
    // Unlike the melee purchase, a full board gives no sound.
    if (gamecontroller_script->list_empty_cadres.empty()) return;
    SoundManager::current().Play("deploy");
    GameManager& gm = GameManager::current();
    const int price = gm.get_actual_coin_warrior();
    if (!economy::can_afford(gm.getcoin(), price)) return;
    const platform::PrefsBatch one_write(engine().prefs());
    gamecontroller_script->add_warrior_to_scene(price);
    gamecontroller_script->save_details_cadres();
    pay_for_unit(*this, price, &GameManager::set_actual_coin_warrior, txt_coin_warrior);
}

void UiManager::btn_add_monster_ads() {
    _vibrate();
    if (gamecontroller_script->list_empty_cadres.empty()) return;
    platform::Ads& ads = engine().ads();
    if (ads.rewarded_available()) {
        SoundManager::current().Play("deploy");
        // The callback comes in a later frame; a scene load in between drops it
        // with the screen it belonged to.
        ads.show_rewarded([self = platform::Ref<UiManager>(this)](bool completed, const std::string& advertiser) {
            if (self) self->Complete_ads_video_mosnter(completed, advertiser);
        });
        return;
    }
    if (click_reward_bool) start_routine(msg_video_reward_wait());
}

void UiManager::btn_add_warrior_ads() {
    _vibrate();
    if (gamecontroller_script->list_empty_cadres.empty()) return;
    platform::Ads& ads = engine().ads();
    if (ads.rewarded_available()) {
        SoundManager::current().Play("deploy");
        ads.show_rewarded([self = platform::Ref<UiManager>(this)](bool completed, const std::string& advertiser) {
            if (self) self->Complete_ads_video_warrior(completed, advertiser);
        });
        return;
    }
    if (click_reward_bool) start_routine(msg_video_reward_wait());
}

void UiManager::Complete_ads_video_mosnter(bool completed, const std::string& advertiser) {
    engine().log().info(closed_rewarded_line(completed, advertiser));
    if (!completed || !gamecontroller_script) return;
    gamecontroller_script->add_monster_to_scene(0);  // a video's unit is free
    gamecontroller_script->save_details_cadres();
}

void UiManager::Complete_ads_video_warrior(bool completed, const std::string& advertiser) {
    engine().log().info(closed_rewarded_line(completed, advertiser));
    if (!completed || !gamecontroller_script) return;
    gamecontroller_script->add_warrior_to_scene(0);
    gamecontroller_script->save_details_cadres();
}

void UiManager::coins_came_in() {
    const GameManager& gm = GameManager::current();
    const struct {
        platform::Object* coin;
        platform::Object* ads;
        platform::Text* label;
        int price;
    } kinds[] = {{btn_monster_, btn_monster_ads, txt_coin_monster, gm.get_actual_coin_monster()},
                 {btn_warrior_, btn_warrior_ads, txt_coin_warrior, gm.get_actual_coin_warrior()}};
    for (const auto& k : kinds) {
        if (k.coin->active_self() || !economy::can_afford(gm.getcoin(), k.price)) continue;
        k.label->text = std::to_string(k.price);
        k.ads->set_active(false);
        k.coin->set_active(true);
    }
}

platform::Routine UiManager::msg_video_reward_wait() {
    click_reward_bool = false;
    engine().log().info("reward video not available");
    msg_reward_video->set_active(true);
    co_await platform::wait(kMessageSeconds);
    click_reward_bool = true;
    msg_reward_video->set_active(false);
}

}  // namespace game

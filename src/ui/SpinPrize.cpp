#include "ui/SpinPrize.hpp"

#include <algorithm>

#include "audio/SoundManager.hpp"
#include "devices/ads.hpp"
#include "runtime/engine.hpp"
#include "devices/log.hpp"
#include "economy/spin.hpp"
#include "ui/UiManager.hpp"
#include "ui/rewarded_line.hpp"

namespace game {

namespace {

constexpr double kNoThanksDelay = 1.5;  // s before No Thanks appears
constexpr double kCoinsSeconds = 1.0;   // s the coin burst shows
constexpr double kMessageSeconds = 1.5;  // s the no-video message shows

}  // namespace

void SpinPrize::start() {
    direction = {1.0f, 0.0f};
    start_routine(no_thanks_wait());
}

void SpinPrize::update() {
    if (!active) return;
    arrow_spin();
    multi_number_spin();
}

void SpinPrize::arrow_spin() {
    const float step = speed_arrow * engine().delta_time();
    const bool right = direction.x > 0.0f;
    float x = arrow->rect.x + (right ? step : -step);
    if (x >= max_dist_arrow)
        direction = {-1.0f, 0.0f};
    else if (x <= min_dist_arrow)
        direction = {1.0f, 0.0f};
    arrow->rect.x = std::clamp(x, min_dist_arrow, max_dist_arrow);
}

void SpinPrize::multi_number_spin() {
    total_earning = UiManager::current().total_coin_in_level;
    const int m = economy::spin_multiplier(arrow->rect.x);
    if (m == 0) return;  // off the scale: label and multiplier keep their last values
    coin_text->text = std::to_string(economy::spin_offer(total_earning, m)) + "M";
    multi = m;
}

void SpinPrize::button_Claim() {
    // A press before the spin's first frame still claims what is under the arrow.
    if (active) multi_number_spin();
    active = false;
    start_routine(wait_ads_video());
}

platform::Routine SpinPrize::wait_ads_video() {
    platform::Ads& ads = engine().ads();
    if (ads.rewarded_available()) {
        lock_controls();
        SoundManager::current().Play("coin");
        coins->set_active(true);
        co_await platform::wait(kCoinsSeconds);
        coins->set_active(false);
        ads.show_rewarded([self = platform::Ref<SpinPrize>(this)](bool completed, const std::string& advertiser) {
            if (self) self->Complete_ads_video(completed, advertiser);
        });
        co_return;
    }
    if (!click_reward_bool) co_return;
    click_reward_bool = false;
    engine().log().info("reward video not available");
    msg_reward_video->set_active(true);
    co_await platform::wait(kMessageSeconds);
    click_reward_bool = true;
    msg_reward_video->set_active(false);
}

void SpinPrize::Complete_ads_video(bool completed, const std::string& advertiser) {
    engine().log().info(closed_rewarded_line(completed, advertiser));
    if (completed) UiManager::current().increase_money(economy::spin_bonus(total_earning, multi));
    reload();
}

// Declining the spin keeps the level's earnings as they are: no coin burst
// of its own (that belongs to a claim), the same pause, then the next level.
void SpinPrize::button_NoThanks() {
    lock_controls();
    SoundManager::current().Play("button");
    active = false;
    start_routine(wait_ads_interstatial());
}

platform::Routine SpinPrize::wait_ads_interstatial() {
    co_await platform::wait(kCoinsSeconds);
    reload();
}

platform::Routine SpinPrize::no_thanks_wait() {
    co_await platform::wait(kNoThanksDelay);
    no_thanks_btn->set_active(true);
}

void SpinPrize::lock_controls() {
    if (claim_control) claim_control->interactable = false;
    if (auto* b = no_thanks_btn ? no_thanks_btn->get<platform::Button>() : nullptr) b->interactable = false;
}

void SpinPrize::reload() { engine().load_scene(engine().active_scene_index()); }

}  // namespace game

#pragma once
// The reward spin on the win panel: an arrow slides back and forth over a
// scale of multiplier zones (2, 3, 5, 4, 2 from left to right) and a label
// shows the level's earnings times the zone under it. Claim stops the arrow
// and, after a rewarded video watched to the end, pays the extra
// (multi - 1) x earnings; No Thanks (shown after 1.5 s) keeps the plain
// earnings. The zones and the payout are the economy's (economy/spin.hpp). Either way the level
// scene loads again, and the win sequence has already stored the next level.
//
// Once a press commits to leaving (Claim with a video on offer, or No Thanks),
// both controls stop answering: a second video or a second reload would pay the
// bonus twice or skip a level's start. A Claim that finds no video keeps both
// controls live so the player can try again or leave.
#include <string>

#include <glm/glm.hpp>

#include "runtime/routine.hpp"
#include "runtime/scene.hpp"
#include "runtime/ui.hpp"

namespace game {

class SpinPrize : public platform::Behaviour {
public:
    // Scene wiring and values; everything lives in the level scene with the spin.
    platform::UiRect* arrow = nullptr;        // only rect.x moves: the arrow's local x on the scale
    platform::Object* no_thanks_btn = nullptr;  // hidden when the panel opens
    float speed_arrow = 500.0f;               // scale units per second
    float min_dist_arrow = -240.0f;           // left bound of the arrow's local x
    float max_dist_arrow = 240.0f;            // right bound
    platform::Text* coin_text = nullptr;      // the multiplied earnings, "<n>M"
    glm::vec2 direction{1.0f, 0.0f};          // right (1, 0) or left (-1, 0); set on the first frame
    bool active = true;                       // the arrow moves and the label follows
    bool click_reward_bool = true;            // arms the no-video message
    int total_earning = 0;                    // the level's earnings, copied every frame
    int multi = 1;                            // the zone's multiplier once picked; 1 pays no bonus
    platform::Object* coins = nullptr;        // the coin burst shown for 1 s on leaving
    platform::Object* msg_reward_video = nullptr;  // "no video" message
    platform::Button* claim_control = nullptr;     // the Claim control, switched off on leaving

    void start() override;
    void update() override;

    void arrow_spin();
    void multi_number_spin();
    void button_Claim();
    void button_NoThanks();
    void Complete_ads_video(bool completed, const std::string& advertiser);

    platform::Routine no_thanks_wait();
    platform::Routine wait_ads_video();
    platform::Routine wait_ads_interstatial();

private:
    void lock_controls();
    void reload();
};

}  // namespace game

#pragma once
// The in-level screen's controller. One instance lives in the level scene and is
// reached through `instance`; nothing of it survives a scene load, what lasts is
// written to the profile. Its operations are split by concern over several
// sources: UiManager.cpp (labels, coins, haptics), UiManager_flow.cpp (fight,
// retry, panel switches), UiManager_shop.cpp (buying units), UiManager_panels.cpp
// (new-unit panels), UiManager_results.cpp (win and lose sequences).
#include <string>

#include "runtime/effects.hpp"
#include "runtime/look.hpp"
#include "runtime/routine.hpp"
#include "runtime/scene.hpp"
#include "runtime/ui.hpp"

namespace game {

class GameController;

class UiManager : public platform::Behaviour {
public:
    static UiManager* instance;  // the live instance; set at creation, last one wins
    // `instance` for code that runs only in the level scene: a programming error
    // (with a message, not a null dereference) when no screen exists.
    static UiManager& current();

    // Scene wiring. Every object below lives in the level scene with this
    // controller and dies with it, so plain pointers cannot outlive their targets.
    platform::Object* new_character_monster_panel = nullptr;
    platform::Object* new_character_warrior_panel = nullptr;
    platform::Object* card_panel = nullptr;
    platform::Object* ingame = nullptr;
    platform::Object* winpanel = nullptr;
    platform::Object* lose_panel = nullptr;
    platform::Object* game_control = nullptr;
    platform::Object* btn_retr = nullptr;
    platform::Object* btn_cadre = nullptr;
    platform::Object* btn_setting = nullptr;
    platform::Object* setting_panel = nullptr;
    platform::Object* btn_warrior_ads = nullptr;
    platform::Object* btn_warrior_ = nullptr;
    platform::Object* btn_monster_ads = nullptr;
    platform::Object* btn_monster_ = nullptr;
    platform::Object* LoadingObj = nullptr;
    platform::Text* level_nbr_txt = nullptr;
    platform::Text* txt_mmoney = nullptr;
    platform::Text* txt_coin_monster = nullptr;
    platform::Text* txt_coin_warrior = nullptr;
    platform::Text* txt_earning_lose = nullptr;
    platform::Text* txt_earning_win = nullptr;
    platform::Look* cadre_mesh = nullptr;
    platform::Object* scroll_monster = nullptr;
    platform::Object* scroll_warrior = nullptr;
    platform::Image* line_monster = nullptr;
    platform::Image* line_warrior = nullptr;
    int total_coin_in_level = 0;  // coins earned by hits in this level
    platform::ParticleEffect* confetti = nullptr;
    bool click_reward_bool = false;  // gate of the no-video message; scene value
    platform::Object* msg_reward_video = nullptr;
    platform::Object* btn_training = nullptr;  // opens the training panel; hidden when the fight starts

    ~UiManager() override;
    void awake() override;
    void start() override;
    void update() override;  // the back key

    // Screen services.
    void manage_coins_start();
    void calcul_total_coin_in_level(int nbr);
    void increase_money(int nbr);
    void _vibrate();
    // After coins were spent (a unit, a training rank): the balance label, and
    // each kind whose price the balance no longer covers switched to its video
    // variant (only a scene load switches back).
    void show_spent_balance();

    // Game screen flow.
    void btn_fight();
    void btn_retry();
    void btn_next();
    void btn_open_card_panel();
    void btn_close_card_panel();
    void btn_open_setting();
    void btn_show_monsters();
    void btn_show_warriors();
    // The back key: closes the topmost open panel through its own close
    // control, as a tap on it would. Result panels and the loading overlay
    // are steps of a sequence, not panels, and stay.
    void close_top_panel();

    // Unit shop.
    void btn_add_monster();
    void btn_add_warrior();
    void btn_add_monster_ads();
    void btn_add_warrior_ads();
    void Complete_ads_video_mosnter(bool completed, const std::string& advertiser);
    void Complete_ads_video_warrior(bool completed, const std::string& advertiser);
    platform::Routine msg_video_reward_wait();
    // Coins came in during the board phase (a sale): a kind whose price the
    // balance now covers shows its coin variant again.
    void coins_came_in();

    // New-unit panels.
    void show_panel_new_character_monster();
    void show_panel_new_character_warrior();
    void btn_close_new_character_monster_panel();
    void btn_close_new_character_warrior_panel();

    // Win and lose sequences.
    void show_win();
    void show_lose();
    platform::Routine show_win_panel();
    platform::Routine Loading_funWin();
    platform::Routine show_lose_panel();
    platform::Routine Loading_fun();

    [[nodiscard]] GameController* game_controller() const { return gamecontroller_script; }

private:
    GameController* gamecontroller_script = nullptr;  // looked up on the first frame
};

}  // namespace game

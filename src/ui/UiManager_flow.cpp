// The in-level screen's control actions: the fight button that ends the board
// phase, the reloads of the level scene (retry, next level) and the switches of
// the card and settings panels.
#include "audio/SoundManager.hpp"
#include "battle/Enemies.hpp"
#include "battle/Players.hpp"
#include "board/GameController.hpp"
#include "devices/ads.hpp"
#include "runtime/engine.hpp"
#include "profile/GameManager.hpp"
#include "profile/amounts.hpp"
#include "ui/UiManager.hpp"

namespace game {

namespace {

// Every way out of a level loads the active scene again from scratch.
void reload_active_scene(platform::Engine& e) { e.load_scene(e.active_scene_index()); }

}  // namespace

// Needs start() to have run, as that is where gamecontroller_script is looked up.
void UiManager::btn_fight() {
    _vibrate();
    game_control->set_active(false);
    btn_retr->set_active(true);
    btn_cadre->set_active(false);
    btn_setting->set_active(false);
    btn_training->set_active(false);
    cadre_mesh->enabled = false;
    // Once this is set, SellZone::hide() no longer brings the bottom controls back, so a drag
    // ending after this point leaves them hidden. It is also set before either side picks its
    // opponents.
    gamecontroller_script->game_start = true;
    gamecontroller_script->players_scripts->choose_enemy_for_fight_start();
    gamecontroller_script->enemies_script->choose_player_for_fight_start();
}

void UiManager::btn_retry() {
    // The level is sent as the player sees it, one above the stored number: a stored 4 is reported
    // as 5. The stored level is not changed, so the reload starts the same level again.
    engine().ads().request_interstitial(
        {.moment = platform::InterstitialRequest::retry, .level = saturating_add(GameManager::current().getlevel(), 1)});
    SoundManager::current().Play("button");
    reload_active_scene(engine());
}

void UiManager::btn_next() {
    // Must precede the reload, because the new scene's start() reads the stored level for its
    // label.
    GameManager::current().advance_level();
    reload_active_scene(engine());
}

void UiManager::btn_open_card_panel() {
    _vibrate();
    // Stops board input while the cards are open; btn_close_card_panel() sets it back, so a path
    // that hides the panel without that call would leave the board unresponsive.
    gamecontroller_script->game_run = false;
    card_panel->set_active(true);
    SoundManager::current().Play("button");
}

void UiManager::btn_close_card_panel() {
    _vibrate();
    gamecontroller_script->game_run = true;
    card_panel->set_active(false);
    SoundManager::current().Play("button");
}

void UiManager::btn_open_setting() {
    _vibrate();
    gamecontroller_script->game_run = false;
    setting_panel->set_active(true);
    SoundManager::current().Play("button");
}

void UiManager::close_top_panel() {
    // Topmost first: the screen draws later panels over earlier ones.
    static constexpr struct {
        // Both fields are scene object names looked up at run time, so renaming an object in the
        // scene means changing its entry here. A new panel belongs above those it covers, since
        // the first open one wins.
        const char* panel;
        const char* close;
    } kPanels[] = {{"promo_panel", "btn_close_promo"},
                   {"sell_confirm_panel", "btn_sell_keep"},
                   {"setting_panel", "btn_close"},
                   {"new_character_warrior_panel", "btn_close_new_character_warrior_panel"},
                   {"new_character_monster_panel", "btn_close_new_character_monster_panel"},
                   {"training_panel", "btn_close_training"},
                   {"card_panel", "btn_close_card_panel"}};
    for (const auto& p : kPanels) {
        platform::Object* panel = engine().find(p.panel);
        if (!panel || !panel->active_in_hierarchy()) continue;
        platform::Object* close = engine().find(p.close);
        // Going through the button runs the panel's own handler, such as btn_sell_keep(), which
        // also forgets the pending cell and resumes board input; merely hiding the panel would
        // skip that.
        if (auto* b = close ? close->get<platform::Button>() : nullptr) b->click();
        // Ends the search even when no close button was found, so one press never closes a panel
        // lying underneath the open one.
        return;
    }
}

// Sets both lists and both lines outright instead of toggling, so the result is the same whichever
// tab was showing, and a repeated tap changes nothing on screen. btn_show_warriors() is the mirror
// image, and a third tab would have to be switched off in both.
void UiManager::btn_show_monsters() {
    _vibrate();
    scroll_monster->set_active(true);
    line_monster->enabled = true;
    scroll_warrior->set_active(false);
    line_warrior->enabled = false;
    SoundManager::current().Play("button");
}

void UiManager::btn_show_warriors() {
    _vibrate();
    scroll_warrior->set_active(true);
    line_warrior->enabled = true;
    scroll_monster->set_active(false);
    line_monster->enabled = false;
    SoundManager::current().Play("button");
}

}  // namespace game

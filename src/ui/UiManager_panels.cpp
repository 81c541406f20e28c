// The new-unit panels: opened by a cell when a merge reaches a level for the
// first time, closed by their own control. While one is open the board takes
// no input (`game_run` false).
#include "audio/SoundManager.hpp"
#include "board/GameController.hpp"
#include "ui/NewCharacterMonster.hpp"
#include "ui/NewCharacterWarrior.hpp"
#include "ui/UiManager.hpp"

namespace game {

namespace {

void play(const char* name) {
    SoundManager::current().Play(name);
}

}  // namespace

void UiManager::show_panel_new_character_monster() {
    _vibrate();
    if (gamecontroller_script) gamecontroller_script->game_run = false;
    play("upgrade");
    new_character_monster_panel->set_active(true);
    if (auto* panel = new_character_monster_panel->get_in_children<NewCharacterMonster>()) panel->show_unlock_monster();
}

void UiManager::show_panel_new_character_warrior() {
    _vibrate();
    if (gamecontroller_script) gamecontroller_script->game_run = false;
    play("upgrade");
    new_character_warrior_panel->set_active(true);
    if (auto* panel = new_character_warrior_panel->get_in_children<NewCharacterWarrior>()) panel->show_unlock_warrior();
}

void UiManager::btn_close_new_character_monster_panel() {
    _vibrate();
    if (gamecontroller_script) gamecontroller_script->game_run = true;
    new_character_monster_panel->set_active(false);
    play("button");
}

void UiManager::btn_close_new_character_warrior_panel() {
    _vibrate();
    if (gamecontroller_script) gamecontroller_script->game_run = true;
    play("button");
    new_character_warrior_panel->set_active(false);
}

}  // namespace game

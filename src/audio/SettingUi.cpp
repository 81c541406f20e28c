#include "audio/SettingUi.hpp"

#include "audio/BgSoundScript.hpp"
#include "audio/SaveCodeUi.hpp"
#include "audio/SoundManager.hpp"
#include "board/GameController.hpp"
#include "runtime/engine.hpp"
#include "profile/GameManager.hpp"
#include "ui/UiManager.hpp"

namespace game {

namespace {

// Child 0 is the "on" look, child 1 the "off" look.
void show_setting(platform::Object* toggle, bool on) {
    if (platform::Object* c = toggle->child(on ? 1 : 0)) c->set_active(false);
    if (platform::Object* c = toggle->child(on ? 0 : 1)) c->set_active(true);
}

}  // namespace

void SettingUi::feedback() {
    UiManager::current()._vibrate();
    SoundManager::current().Play("button");
}

void SettingUi::start() {
    gamecontroller_script = engine().find_component<GameController>();
    load_details();
}

void SettingUi::load_details() {
    // Any stored value other than 0 shows as on.
    show_setting(btn_snd, GameManager::current().get_sound() != 0);
    show_setting(btn_vibra, GameManager::current().get_vibration() != 0);
    show_setting(btn_music, GameManager::current().get_music() != 0);
}

void SettingUi::btn_sound() {
    feedback();
    GameManager& gm = GameManager::current();
    const bool turn_off = gm.get_sound() == 1;
    show_setting(btn_snd, !turn_off);
    gm.set_sound(turn_off ? 0 : 1);
}

void SettingUi::btn_vibration() {
    feedback();
    GameManager& gm = GameManager::current();
    const bool turn_off = gm.get_vibration() == 1;
    show_setting(btn_vibra, !turn_off);
    gm.set_vibration(turn_off ? 0 : 1);
}

// The music is on for any value but 0, as its toggle shows it.
void SettingUi::btn_music_toggle() {
    feedback();
    GameManager& gm = GameManager::current();
    const bool turn_off = gm.get_music() != 0;
    show_setting(btn_music, !turn_off);
    gm.set_music(turn_off ? 0 : 1);
    BgSoundScript::follow_setting(engine());
}

void SettingUi::btn_close() {
    if (gamecontroller_script) gamecontroller_script->game_run = true;
    // A question of the save's panel goes with the settings.
    if (auto* save = object().get<SaveCodeUi>()) save->close();
    object().set_active(false);
}

}  // namespace game

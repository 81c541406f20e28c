#pragma once
// The settings panel of the level screen: the sound, music and vibration
// toggles, the save's export and import (SaveCodeUi, on the same panel) and
// a close control. Each toggle has two children: child 0 shows the setting
// on, child 1 shows it off. The stored settings are read on the panel's first
// frame only; after that the toggles show what the last press left.
#include "runtime/scene.hpp"

namespace game {

class GameController;

class SettingUi : public platform::Behaviour {
public:
    // Scene wiring: the toggles live in the level scene with the panel.
    platform::Object* btn_vibra = nullptr;
    platform::Object* btn_snd = nullptr;
    platform::Object* btn_music = nullptr;

    void start() override;

    void load_details();
    void btn_sound();
    void btn_vibration();
    // Music on or off (only the music: the effects keep the sound switch).
    void btn_music_toggle();
    void btn_close();

    // What every control of the settings gives first: the pulse and the click,
    // before the change, so they are felt and heard when a setting is being
    // turned off and not when it is being turned on.
    static void feedback();

private:
    GameController* gamecontroller_script = nullptr;  // looked up on the first frame
};

}  // namespace game

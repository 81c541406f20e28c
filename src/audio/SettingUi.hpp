#pragma once
// The settings panel of the level screen: a sound toggle, a vibration toggle
// and a close control. Each toggle has two children: child 0 shows the setting
// on, child 1 shows it off. The stored settings are read on the panel's first
// frame only; after that the toggles show what the last press left.
#include "runtime/scene.hpp"

namespace game {

class GameController;

class SettingUi : public platform::Behaviour {
public:
    // Scene wiring: both toggles live in the level scene with the panel.
    platform::Object* btn_vibra = nullptr;
    platform::Object* btn_snd = nullptr;

    void start() override;

    void load_details();
    void btn_sound();
    void btn_vibration();
    void btn_close();

private:
    GameController* gamecontroller_script = nullptr;  // looked up on the first frame
};

}  // namespace game

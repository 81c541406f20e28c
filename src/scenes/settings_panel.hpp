#pragma once
// The settings panel's controls: the sound, music and vibration toggles, the
// save's export and import with their message panel, and close.
#include "runtime/engine.hpp"
#include "audio/SettingUi.hpp"

namespace scenes {

// Puts SettingUi and SaveCodeUi on `panel` and their controls in `body` (the
// panel's 800-wide card, 1140 high); the save's message panel covers the
// screen over the card.
game::SettingUi& build_settings(platform::Engine& e, platform::Object& panel, platform::Object& body);

}  // namespace scenes

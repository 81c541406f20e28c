#pragma once
// The settings panel's controls: the sound, music and vibration toggles, and close.
#include "runtime/engine.hpp"
#include "audio/SettingUi.hpp"

namespace scenes {

// Puts SettingUi on `panel` and its controls in `body` (the panel's 800-wide
// card, 1140 high).
game::SettingUi& build_settings(platform::Engine& e, platform::Object& panel, platform::Object& body);

}  // namespace scenes

#pragma once
// One named entry of the sound manager's table: the name callers pass to
// `SoundManager::Play`, the clip it sounds, and the player made for it.
#include <string>

#include "runtime/audio_player.hpp"

namespace game {

struct Sounds {
    std::string name;                       // exact, case-sensitive key
    std::string clip;                       // clip name known to the audio device
    platform::AudioPlayer* audio = nullptr;  // made by the manager at creation; lives with it
};

}  // namespace game

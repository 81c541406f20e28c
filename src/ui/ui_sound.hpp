#pragma once
// The screen's way to a named sound effect.
#include <string_view>

#include "platform/audio.hpp"
#include "platform/engine.hpp"
#include "ui/UiManager.hpp"

namespace game {

inline void play_sound(std::string_view name) {
    if (UiManager::instance) UiManager::instance->engine().audio().play(name, false);
}

}  // namespace game

#pragma once
// The unlock content of the level screen: the melee and archer card lists of
// the card panel, and the displays of the two new-unit panels with their
// close controls.
#include "runtime/engine.hpp"
#include "scenes/game_data.hpp"
#include "scenes/level_screen.hpp"

namespace scenes {

void build_unit_cards(platform::Engine& e, const GameData& data, const LevelScreen& screen);

}  // namespace scenes

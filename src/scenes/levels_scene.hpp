#pragma once
#include "runtime/engine.hpp"
#include "scenes/game_data.hpp"

namespace scenes {

// The level scene "levels": one life of it is one level.
void build_levels_scene(platform::Engine& e, const GameData& data);

}  // namespace scenes

#pragma once
// The build's scene list: index 0 the splash scene, index 1 "levels".
#include <vector>

#include "runtime/engine.hpp"
#include "scenes/game_data.hpp"

namespace scenes {

[[nodiscard]] std::vector<platform::SceneDef> scene_list(const GameData& data);

}  // namespace scenes

#pragma once
#include "runtime/engine.hpp"
#include "scenes/game_data.hpp"

namespace scenes {

// The first scene of a run: the profile and sound singletons, the music, the
// loading bar and the two link buttons.
void build_splash_scene(platform::Engine& e, const GameData& data);

}  // namespace scenes

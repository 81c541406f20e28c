#pragma once
// The unlock content of the level screen: the melee and archer card lists of
// the card panel, and the displays of the two new-unit panels with their
// close controls.
#include <string>

#include "runtime/engine.hpp"
#include "scenes/game_data.hpp"
#include "scenes/level_screen.hpp"

namespace scenes {

// The unit (`kind` "monster" or "warrior") drawn on a light disc: `backdrop`
// places the disc, the figure (its child 0, an Image with the unit's sprite)
// stands a little taller than it.
platform::Object& unit_picture(platform::Engine& e, platform::Object* parent, const std::string& kind, int level,
                               platform::Rect backdrop, platform::Color cloth);

// The card panel's cards tell the screen's training which numbers to keep trained.
void build_unit_cards(platform::Engine& e, const GameData& data, const LevelScreen& screen);

}  // namespace scenes

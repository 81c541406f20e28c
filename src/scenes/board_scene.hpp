#pragma once
// The board half of the level scene: the main camera, the ground, the fifteen
// cells with their hidden unit objects, the drawn grid, the two sides and the
// board controller with the level templates.
#include <string>

#include "runtime/engine.hpp"
#include "scenes/game_data.hpp"
#include "scenes/level_screen.hpp"

namespace game {
class GameController;
class Players;
class Enemies;
}  // namespace game

namespace scenes {

inline constexpr int kCadreLayer = 8;   // the cells' colliders
inline constexpr int kGroundLayer = 9;  // the ground under the board

struct BoardScene {
    game::GameController* controller = nullptr;
    game::Players* players = nullptr;
    game::Enemies* enemies = nullptr;
};

// One unit object with everything it carries (record, look, health bar and its
// battle parts); an archer's arrow pool is added by whoever places it.
platform::Object& melee_object(platform::Engine& e, platform::Object* parent, std::string name, const UnitStats& s,
                               bool enemy);
platform::Object& archer_object(platform::Engine& e, platform::Object* parent, std::string name, const UnitStats& s,
                                bool enemy);

BoardScene build_board(platform::Engine& e, const GameData& data, const LevelScreen& screen);

}  // namespace scenes

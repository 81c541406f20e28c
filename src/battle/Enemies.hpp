#pragma once
// The level's side: its living units, filled once by the level group's
// `ManageLevel` with copies of the level's own lists.
#include <vector>

#include "platform/scene.hpp"

namespace game {

class GameController;
class Monster;
class Players;
class Warrior;

class Enemies : public platform::Behaviour {
public:
    // Units, the lists and this side all live and die with the level scene.
    std::vector<Monster*> list_active_monsters;
    std::vector<Warrior*> list_active_warriors;
    Players* Players_script = nullptr;                 // wired in the scene
    GameController* game_controller_script = nullptr;  // looked up on the first frame

    void start() override;

    // A random living unit of this side, or null when the list is empty.
    [[nodiscard]] Monster* get_active_monster();
    [[nodiscard]] Warrior* get_active_warrior();
};

}  // namespace game

#pragma once
// The level's side: its living units, filled once by the level group's
// `ManageLevel` with copies of the level's own lists.
#include <vector>

#include "runtime/scene.hpp"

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

    // Battle: first targets and the end of the battle (Enemies_fight.cpp).
    void choose_player_for_fight_start();
    void choose_another_player_for_fight();
    void remove_from_active_monsters(Monster* mons);
    void remove_from_active_warriors(Warrior* war);
    void check_if_all_enemies_died();
    void stop_all_enemies();
    void win_animation();
};

}  // namespace game

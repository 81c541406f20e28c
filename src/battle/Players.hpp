#pragma once
// The player's side: its living units on the board, in two ordered lists of
// references (the cells own the unit objects). The board keeps the lists equal
// to the units it shows; opponents pick their targets here at random.
#include <vector>

#include "runtime/scene.hpp"

namespace game {

class Enemies;
class GameController;
class Monster;
class Warrior;

class Players : public platform::Behaviour {
public:
    // Units, the lists and this side all live and die with the level scene.
    std::vector<Monster*> list_active_monsters;
    std::vector<Warrior*> list_active_warriors;
    Enemies* enemies_script = nullptr;                 // wired in the scene
    GameController* game_controller_script = nullptr;  // looked up on the first frame

    void start() override;

    // A random living unit of this side, or null when the list is empty.
    [[nodiscard]] Monster* get_active_monster();
    [[nodiscard]] Warrior* get_active_warrior();

    void add_to_list_active_monster(Monster* mns);
    void add_to_list_active_warrior(Warrior* war);
    // Removes the first entry that is the unit; logs "none" for every entry
    // passed before it (for all entries when it is absent).
    void remove_from_list_monster(Monster* mns);
    void remove_from_list_warrior(Warrior* war);
    // Puts `to` in the place of the first entry that is `from`; nothing when absent.
    void change_monster(Monster* mns_from, Monster* mns_to);
    void change_warrior(Warrior* war_from, Warrior* war_to);

    // Battle: first targets and the end of the battle (Players_fight.cpp).
    void choose_enemy_for_fight_start();
    void choose_another_enemy_for_fight();
    void remove_from_active_monsters(Monster* mons);
    void remove_from_active_warriors(Warrior* war);
    void check_if_all_players_died();
    void stop_all_players();
    void win_animation();
};

}  // namespace game

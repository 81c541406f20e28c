#pragma once
// The battle operations both sides share, written once over a side's two lists
// and the other side; Players_fight.cpp and Enemies_fight.cpp give them their
// side's names.
#include <string>
#include <vector>

#include "battle/Monster.hpp"
#include "battle/Warrior.hpp"

namespace game::side {

// Each melee unit walks to a random melee unit of the other side, else to a
// random archer of it, else stays; then every archer starts its shooting loop.
// The player's melee agents are switched on even when there is no target.
template <class Other>
void first_targets(const std::vector<Monster*>& monsters, const std::vector<Warrior*>& warriors, Other& other,
                   bool switch_agents_on) {
    for (Monster* m : monsters) {
        if (switch_agents_on) m->agent->set_enabled(true);
        if (!other.list_active_monsters.empty()) {
            m->set_destination(other.get_active_monster()->object());
        } else if (!other.list_active_warriors.empty()) {
            m->set_destination(other.get_active_warrior()->object());
        }
    }
    for (Warrior* w : warriors) w->animate_warrior("hit");
}

// One random melee unit of this side walks to one random melee unit of the other.
template <class Mine, class Other>
void another_target(Mine& mine, Other& other) {
    if (mine.list_active_monsters.empty() || other.list_active_monsters.empty()) return;
    Monster* m = mine.get_active_monster();
    m->set_destination(other.get_active_monster()->object());
}

inline void stop_all(const std::vector<Monster*>& monsters) {
    for (Monster* m : monsters) m->agent->set_enabled(false);
}

inline void win_animation(const std::vector<Monster*>& monsters, const std::vector<Warrior*>& warriors) {
    for (Monster* m : monsters) m->animate_monster("win");
    for (Warrior* w : warriors) w->animate_warrior("win");
}

// Removes the first entry that is `unit`; nothing when it is absent.
template <class T>
void remove(std::vector<T*>& list, T* unit) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == unit) {
            list.erase(it);
            return;
        }
    }
}

}  // namespace game::side

#pragma once
// The root of a level's enemy group: its direct children are the level's
// units. On its first frame it lists them and hands the enemy side copies, so
// the level's own lists keep the whole line-up while the side's shrink.
#include <vector>

#include "runtime/scene.hpp"

namespace game {

class Enemies;
class Monster;
class Warrior;

class ManageLevel : public platform::Behaviour {
public:
    std::vector<Monster*> list_monster;  // every melee unit, in child order
    std::vector<Warrior*> list_warrior;  // every archer, in child order
    Enemies* enemies_script = nullptr;   // looked up when the group is created

    void awake() override;
    void start() override;
    void add_to_lists_enemies();
};

}  // namespace game

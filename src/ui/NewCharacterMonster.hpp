#pragma once
// The content of the new melee unit panel: one hidden display per level that a
// merge can unlock (entry k stands for level k + 2). Opening the panel shows
// the display of the level just reached; displays stay shown until the next load.
#include <vector>

#include "runtime/scene.hpp"

namespace game {

class NewCharacterMonster : public platform::Behaviour {
public:
    std::vector<platform::Object*> list_monsters;  // levels 2..10

    void show_unlock_monster();
};

}  // namespace game

#pragma once
// The content of the new ranged unit panel: entry k stands for level k + 2.
#include <vector>

#include "runtime/scene.hpp"

namespace game {

class NewCharacterWarrior : public platform::Behaviour {
public:
    std::vector<platform::Object*> list_warriors;  // levels 2..9

    // Logs the counter as a bare number, then shows the new level's display.
    void show_unlock_warrior();
};

}  // namespace game

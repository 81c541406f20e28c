#pragma once
// The ranged card list of the card panel: card k stands for level k + 1; the
// same unlocking as the melee list, with the ranged counter.
#include <vector>

#include "runtime/scene.hpp"

namespace game {

class CardWarrior : public platform::Behaviour {
public:
    // Each card carries its picture (an Image) and its locked cover as child 3.
    std::vector<platform::Object*> list_warrior_cards;

    void start() override;
    void unlock_active_warrior();
};

}  // namespace game

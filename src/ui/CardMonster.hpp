#pragma once
// The melee card list of the card panel: card k stands for level k + 1. On the
// first frame the list is shown in a scene load it unlocks every card below the
// highest level reached; it does not follow the counter afterwards.
#include <vector>

#include "runtime/scene.hpp"

namespace game {

class CardMonster : public platform::Behaviour {
public:
    // Each card carries its picture (an Image) and its locked cover as child 3.
    std::vector<platform::Object*> list_monster_cards;

    void start() override;
    void unlock_active_monsters();
};

}  // namespace game

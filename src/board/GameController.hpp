#pragma once
// The board controller: the level phase flags shared by the board and the
// battle, the drag-and-merge input, board persistence and deployment.
#include "platform/scene.hpp"

namespace game {

class GameController : public platform::Behaviour {
public:
    bool game_run = true;     // board input and battle live; false while a panel covers the board
    bool game_start = false;  // the fight has started; board input stops until the next load
};

}  // namespace game

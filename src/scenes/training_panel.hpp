#pragma once
// The training panel's content: the balance, one row per kind (its figure, its
// rank, what a rank does, the next rank's price and its buy control) and close.
#include "economy/training.hpp"
#include "runtime/engine.hpp"
#include "ui/TrainingPanel.hpp"

namespace scenes {

// Makes the level's TrainingPanel, for `panel`, with its rows in `body` (the panel's 960-wide card).
game::TrainingPanel& build_training(platform::Engine& e, platform::Object& panel, platform::Object& body,
                                    const economy::Training& tracks);

}  // namespace scenes

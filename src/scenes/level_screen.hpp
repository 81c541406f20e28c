#pragma once
// The in-level screen: every panel, label and control the screen controller
// (`UiManager`) is wired to, laid out on the 1080x1920 reference screen.
#include "runtime/engine.hpp"
#include "scenes/game_data.hpp"
#include "ui/SellZone.hpp"
#include "ui/TrainingPanel.hpp"
#include "ui/UiManager.hpp"

namespace scenes {

// What other builders of the level scene fill in (cards, spin, settings, ...).
struct LevelScreen {
    platform::Object* root = nullptr;  // full-screen UI root
    game::UiManager* ui = nullptr;
    game::SellZone* sell = nullptr;    // the board controller's sell zone
    game::TrainingPanel* training = nullptr;  // keeps the cards' numbers trained
};

LevelScreen build_level_screen(platform::Engine& e, const GameData& data);

}  // namespace scenes

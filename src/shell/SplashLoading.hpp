#pragma once
// The splash scene's loader: starts the ad service, fills the loading bar in two
// stages, loads "levels" and vibrates once; owns the two outbound link buttons.
#include <string>

#include "runtime/routine.hpp"
#include "runtime/scene.hpp"

namespace game {

class SplashLoading : public platform::Behaviour {
public:
    platform::Object* Bar = nullptr;  // child 0 carries the bar image
    std::string privacy_policy_url;   // configuration values, wired by the scene
    std::string more_games_url;

    void start() override;
    void privacyPolicy();
    void MoreGames();

private:
    platform::Routine timeline();
    void play_click();
};

}  // namespace game

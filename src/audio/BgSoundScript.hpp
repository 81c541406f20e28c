#pragma once
// Keeps the background music going across scene loads: on its first frame it
// marks its own object to survive loads and starts the player of the object
// named "BG_Sound" unless it already plays. It does not look for an earlier
// keeper, so it belongs in a scene loaded once per run (the splash).
//
// The music follows the profile's music switch (GameManager::get_music(), 0
// = off): the keeper starts it only while the switch is on, and the settings
// panel's toggle starts or stops it through follow_setting().
#include "runtime/engine.hpp"
#include "runtime/scene.hpp"

namespace game {

class BgSoundScript : public platform::Behaviour {
public:
    void start() override;

    // Starts the music if the switch is on and it is silent, stops it if the
    // switch is off and it plays.
    static void follow_setting(platform::Engine& engine);
};

}  // namespace game

#pragma once
// Keeps the background music going across scene loads: on its first frame it
// marks its own object to survive loads and starts the player of the object
// named "BG_Sound" unless it already plays. It does not look for an earlier
// keeper, so it belongs in a scene loaded once per run (the splash).
#include "runtime/scene.hpp"

namespace game {

class BgSoundScript : public platform::Behaviour {
public:
    void start() override;
};

}  // namespace game

#include "scenes/levels_scene.hpp"

#include "board/GameController.hpp"
#include "profile/GameManager.hpp"
#include "scenes/level_screen.hpp"

namespace scenes {

void build_levels_scene(platform::Engine& e, const GameData& data) {
    // A copy of the profile singleton: it destroys itself but still runs the
    // first-run check, which is what makes a reset take effect on reload.
    e.create("GameManager").add<game::GameManager>();
    e.create("GameController").add<game::GameController>();
    build_level_screen(e, data);
}

}  // namespace scenes

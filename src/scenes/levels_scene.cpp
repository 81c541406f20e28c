#include "scenes/levels_scene.hpp"

#include "profile/GameManager.hpp"
#include "scenes/board_scene.hpp"
#include "scenes/level_screen.hpp"
#include "scenes/level_wiring.hpp"
#include "scenes/sound_objects.hpp"
#include "scenes/unit_cards.hpp"

namespace scenes {

void build_levels_scene(platform::Engine& e, const GameData& data) {
    // A copy of the profile singleton: it destroys itself but still runs the
    // first-run check, which is what makes a reset take effect on reload.
    e.create("GameManager").add<game::GameManager>();
    // Destroys itself when the splash's manager lives; the effect table is the same.
    build_sound_manager(e);
    LevelScreen screen = build_level_screen(e, data);
    build_board(e, data, screen);
    build_unit_cards(e, data, screen);
    platform::require_wired("levels", level_scene_wires(e));
}

}  // namespace scenes

/*
 * Pairs each scene name with a builder that holds `data` by reference, so `data` must outlive the
 * list.
 */
#include "scenes/scene_list.hpp"

#include "scenes/levels_scene.hpp"
#include "scenes/splash_scene.hpp"

namespace scenes {

std::vector<platform::SceneDef> scene_list(const GameData& data) {
    return {
        {"splash", [&data](platform::Engine& e) { build_splash_scene(e, data); }},
        {"levels", [&data](platform::Engine& e) { build_levels_scene(e, data); }},
    };
}

}  // namespace scenes

#pragma once
// The level scene's wiring: every pointer that its components need and that its
// builders set, checked once when the scene is built, so that a builder that
// forgets one stops the game with the pointer's name instead of a null
// dereference in the middle of a fight. Pointers that components look up on
// their first frame, or that may be absent, are not wiring.
#include <vector>

#include "runtime/checks.hpp"
#include "runtime/engine.hpp"

namespace scenes {

// One entry per pointer ("UiManager.card_panel", "Cadre[3].highlight"); a
// missing component is one entry of its own ("SpinPrize").
[[nodiscard]] std::vector<platform::Wire> level_scene_wires(const platform::Engine& e);

}  // namespace scenes

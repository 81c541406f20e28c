#pragma once
// The part of a hit that melee units and archers share: health goes down and
// the bar shows it; at zero or less the bar and its canvas are hidden.
#include "runtime/engine.hpp"
#include "runtime/look.hpp"
#include "runtime/scene.hpp"
#include "runtime/ui.hpp"

namespace game {

// Stamps the hit on the unit's look, for the window's flash and push back.
inline void mark_hit(platform::Object& unit) {
    if (auto* look = unit.get<platform::Look>()) look->hit_at = unit.engine().time();
}

// Returns whether this hit took the unit's health to zero or below.
inline bool take_hit_on_bar(int& health, int max_health, int damage, platform::Image& bar,
                            platform::Object& canvas) {
    health -= damage;
    bar.fill_amount = static_cast<float>(health) / static_cast<float>(max_health);
    if (health > 0) return false;
    bar.fill_amount = 0.0f;
    bar.object().set_active(false);
    canvas.set_active(false);
    return true;
}

}  // namespace game

#include "battle/coin_text.hpp"

#include <string>

#include "devices/log.hpp"
#include "devices/random.hpp"
#include "runtime/engine.hpp"
#include "runtime/ui.hpp"
#include "ui/UiManager.hpp"

namespace game {

namespace {

// A coin text is a world canvas whose rect is centred on its anchor; the
// anchored position is that centre, in scene units from the canvas's origin.
float units_per_pixel(const platform::Object& text) {
    const auto* canvas = text.get<platform::WorldCanvas>();
    return canvas && canvas->pixels_per_unit > 0 ? 1.0f / canvas->pixels_per_unit : 1.0f;
}

}  // namespace

void instantiate_coin_text(platform::Engine& e, platform::Object& enemy, const platform::Template& pref, int hit_coin) {
    e.log().info("coins");
    if (!pref) {  // a unit without a coin text still pays
        UiManager::current().calcul_total_coin_in_level(hit_coin);
        UiManager::current().increase_money(hit_coin);
        return;
    }
    platform::Object& copy = e.instantiate(pref, enemy.position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &enemy);
    const float x = e.random().signed_unit();
    if (auto* r = copy.get<platform::UiRect>()) r->rect.x = x / units_per_pixel(copy) - r->rect.w * 0.5f;
    UiManager::current().calcul_total_coin_in_level(hit_coin);
    if (auto* t = copy.get<platform::Text>()) t->text = std::to_string(hit_coin) + "$";
    e.destroy(copy, 1.0);
    UiManager::current().increase_money(hit_coin);
}

}  // namespace game

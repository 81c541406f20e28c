#include "battle/coin_text.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "devices/log.hpp"
#include "devices/random.hpp"
#include "runtime/engine.hpp"
#include "runtime/ui.hpp"
#include "runtime/ui_drift.hpp"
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

float coin_text_anchor_x(const platform::Object& text) {
    const auto* r = text.get<platform::UiRect>();
    return r ? (r->rect.x + r->rect.w * 0.5f) * units_per_pixel(text) : 0.0f;
}

namespace {

// Coin texts earned while earlier ones still show, on this unit or a
// neighbour, fan out instead of piling up: each takes the lowest of a few rows
// where no shown text beside it lies, and drifts outward on its own side as
// it rises.
constexpr float kRowPixels = 66.0f;
constexpr int kRows = 5;
constexpr float kFanPixelsPerSecond = 110.0f;
constexpr float kNeighbourDepth = 1.0f;  // world units along z within which texts can cover each other

// The coin texts made in this engine that may still be there, in the order
// they were made: a new text looks only at these for its neighbours, not at
// every component of the scene.
struct CoinTexts : platform::EngineShared {
    std::vector<platform::ObjectRef> made;
};

// The world point under a coin text's centre column.
glm::vec3 column_of(const platform::Object& text) {
    return text.position() + glm::vec3(coin_text_anchor_x(text), 0.0f, 0.0f);
}

void fan_out(platform::Engine& e, platform::Object& copy, float x) {
    auto* r = copy.get<platform::UiRect>();
    if (!r) return;
    const float width = r->rect.w * units_per_pixel(copy);
    const glm::vec3 at = column_of(copy);
    std::vector<float> beside;  // rect tops of shown texts that would overlap sideways
    std::vector<platform::ObjectRef>& made = e.shared<CoinTexts>().made;
    std::erase_if(made, [](const platform::ObjectRef& r) { return !r; });
    for (const platform::ObjectRef& ref : made) {
        const platform::Object& o = *ref.get();
        if (o.destroy_pending() || !o.active_in_hierarchy() || !o.get<platform::UiDrift>()) continue;
        const auto* other = o.get<platform::UiRect>();
        if (&o == &copy || o.name() != copy.name() || !other) continue;
        const glm::vec3 p = column_of(o);
        if (std::abs(p.x - at.x) < width && std::abs(p.z - at.z) < kNeighbourDepth &&
            std::abs(p.y - at.y) < kNeighbourDepth)
            beside.push_back(other->rect.y);
    }
    const float base = r->rect.y;
    for (int row = 0; row < kRows; ++row) {
        r->rect.y = base - kRowPixels * static_cast<float>(row);
        bool free = true;
        for (float top : beside) free = free && std::abs(top - r->rect.y) >= r->rect.h;
        if (free) break;
    }
    if (auto* d = copy.get<platform::UiDrift>()) d->velocity.x = x < 0 ? -kFanPixelsPerSecond : kFanPixelsPerSecond;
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
    fan_out(e, copy, x);
    e.shared<CoinTexts>().made.push_back(copy.ref());
    UiManager::current().calcul_total_coin_in_level(hit_coin);
    if (auto* t = copy.get<platform::Text>()) t->text = std::to_string(hit_coin) + "$";
    e.destroy(copy, 1.0);
    UiManager::current().increase_money(hit_coin);
}

}  // namespace game

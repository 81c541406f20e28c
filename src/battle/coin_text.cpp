#include "battle/coin_text.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "devices/random.hpp"
#include "runtime/engine.hpp"
#include "runtime/ui.hpp"
#include "runtime/ui_drift.hpp"

namespace game {

namespace {

// A coin text is a world canvas whose rect is centred on its anchor; the
// anchored position is that centre, in scene units from the canvas's origin.
float units_per_pixel(const platform::WorldCanvas* canvas) {
    return canvas && canvas->pixels_per_unit > 0 ? 1.0f / canvas->pixels_per_unit : 1.0f;
}

float anchor_x(const platform::UiRect* r, const platform::WorldCanvas* canvas) {
    return r ? (r->rect.x + r->rect.w * 0.5f) * units_per_pixel(canvas) : 0.0f;
}

}  // namespace

float coin_text_anchor_x(const platform::Object& text) {
    return anchor_x(text.get<platform::UiRect>(), text.get<platform::WorldCanvas>());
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

// One coin text made, with the parts a newer one looks at; they go only with
// their object (components are never taken off), which `ref` follows.
struct CoinText {
    platform::ObjectRef ref;
    const platform::UiRect* rect;
    const platform::WorldCanvas* canvas;
    bool drifts;
};

// The coin texts made in this engine that may still be there, in the order
// they were made: a new text looks only at these for its neighbours, not at
// every component of the scene.
struct CoinTexts : platform::EngineShared {
    std::vector<CoinText> made;
};

// The world point under a coin text's centre column.
glm::vec3 column_of(const platform::Object& text, const platform::UiRect* r, const platform::WorldCanvas* canvas) {
    return text.position() + glm::vec3(anchor_x(r, canvas), 0.0f, 0.0f);
}

void fan_out(std::vector<CoinText>& made, platform::Object& copy, platform::UiRect* r,
             const platform::WorldCanvas* canvas, float x) {
    if (!r) return;
    const float width = r->rect.w * units_per_pixel(canvas);
    const glm::vec3 at = column_of(copy, r, canvas);
    std::vector<float> beside;  // rect tops of shown texts that would overlap sideways
    std::erase_if(made, [](const CoinText& t) { return !t.ref; });
    for (const CoinText& t : made) {
        const platform::Object& o = *t.ref.get();
        const platform::UiRect* other = t.rect;
        if (!t.drifts || !other || &o == &copy || o.destroy_pending() || o.name() != copy.name() ||
            !o.active_in_hierarchy())
            continue;
        const glm::vec3 p = column_of(o, other, t.canvas);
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

void show_coin_text(platform::Engine& e, platform::Object& enemy, const platform::Template& pref, int coins) {
    if (!pref || !e.drawn()) return;  // nothing to show, or nobody to see it
    platform::Object& copy = e.instantiate(pref, enemy.position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &enemy);
    const float x = e.visual_random().signed_unit();
    auto* r = copy.get<platform::UiRect>();
    const auto* canvas = copy.get<platform::WorldCanvas>();
    if (r) r->rect.x = x / units_per_pixel(canvas) - r->rect.w * 0.5f;
    std::vector<CoinText>& made = e.shared<CoinTexts>().made;
    fan_out(made, copy, r, canvas, x);
    made.push_back({copy.ref(), r, canvas, copy.get<platform::UiDrift>() != nullptr});
    if (auto* t = copy.get<platform::Text>()) t->text = std::to_string(coins) + "$";
    e.destroy(copy, 1.0);
}

}  // namespace game

#include "scenes/battle_parts.hpp"

#include <cmath>

#include "battle/CameraRotateCanvas.hpp"
#include "battle/Weapon.hpp"
#include "runtime/animation.hpp"
#include "runtime/look.hpp"
#include "runtime/navigation.hpp"
#include "runtime/ui_drift.hpp"
#include "scenes/shapes.hpp"
#include "scenes/ui_builder.hpp"

namespace scenes {

using platform::Object;

namespace {

constexpr float kWalkSpeed = 3.5f;        // ground units per second
constexpr float kStopDistance = 1.2f;     // inside the 2.0 strike reach
constexpr float kUnitRadius = 0.55f;      // units keep their circles apart
constexpr glm::vec3 kHand{0.25f, 1.2f, -0.35f};  // hand arrow, relative to the archer

// The states every unit has; "hit" comes per kind.
void common_states(platform::Animator& a) {
    a.add_state("idle", 1.2, true);
    a.add_state("run", 0.6, true);
    a.add_state("die", 0.8, false);
    a.add_state("win", 0.9, true);
}

// Data times are floats; the animator counts in doubles. Rounded to the
// microsecond, 0.3 in the data is 0.3 s and fires on the frame that reaches it.
double seconds(float t) { return std::round(static_cast<double>(t) * 1e6) / 1e6; }

void billboard(Object* canvas) {
    if (canvas) canvas->add<game::CameraRotateCanvas>();
}

}  // namespace

platform::Template coin_text_template() {
    return [](platform::Engine& e) -> Object& {
        Object& o = e.create("text_coin");
        o.add<platform::WorldCanvas>();
        o.add<game::CameraRotateCanvas>();
        o.add<platform::UiRect>(platform::Rect{-70, -270, 140, 64});
        auto& t = o.add<platform::Text>("", 56.0f);
        t.color = palette::gold;
        o.add<platform::UiDrift>(glm::vec2(0.0f, -110.0f));  // rises over its second on screen
        return o;
    };
}

void add_melee_battle_parts(game::Monster& unit, const UnitStats& s) {
    Object& o = unit.object();
    auto& agent = o.add<platform::NavAgent>();
    agent.speed = kWalkSpeed;
    agent.stopping_distance = kStopDistance;
    agent.radius = kUnitRadius;
    unit.agent = &agent;
    auto& anim = o.add<platform::Animator>();
    common_states(anim);
    anim.add_state("hit", seconds(s.time_between_hit), true);
    anim.play("idle");
    unit.anim = &anim;
    // The blows keep the swing's time: the same seconds as the cycle, not the
    // data's float widened (0.6 would come one frame late every blow).
    unit.time_between_hit = seconds(s.time_between_hit);
    unit.text_pref = coin_text_template();
    billboard(unit.canvas_parrent);
}

void add_archer_battle_parts(platform::Engine& e, game::Warrior& unit, const UnitStats& s) {
    Object& o = unit.object();
    auto& anim = o.add<platform::Animator>();
    common_states(anim);
    anim.add_state("hit", seconds(s.time_between_hit), true);
    game::Warrior* w = &unit;
    anim.add_event("hit", seconds(s.arrow_draw), [w] { w->active_arrow(); });
    anim.add_event("hit", seconds(s.arrow_release), [w] { w->fight_arrow(); });
    anim.play("idle");
    unit.anim = &anim;
    unit.text_pref = coin_text_template();
    billboard(unit.canvas_parrent);

    Object& hand = e.create("arrow_animation", &o);
    hand.set_local_position(kHand);
    hand.add<platform::Look>(Shape::arrow, palette::white, glm::vec3(0.06f, 0.06f, 0.8f));
    hand.set_active(false);
    unit.arrow_animation = &hand;
}

std::vector<Object*> make_arrow_pool(platform::Engine& e, Object& holder, const glm::vec3& archer_local) {
    std::vector<Object*> pool;
    for (int i = 0; i < kArrowsPerArcher; ++i) {
        Object& a = e.create("arrow_" + std::to_string(i), &holder);
        a.set_local_position(archer_local + kHand);
        a.add<platform::Look>(Shape::arrow, palette::white, glm::vec3(0.06f, 0.06f, 0.8f));
        a.add<game::Weapon>();
        a.set_active(false);
        pool.push_back(&a);
    }
    return pool;
}

void add_arrow_pool(platform::Engine& e, game::Warrior& unit, Object& holder, const glm::vec3& archer_local) {
    unit.arrows = make_arrow_pool(e, holder, archer_local);
}

}  // namespace scenes

/*
 * Flies an arrow to its victim and settles the hit there. The archer sets the victim and damage,
 * then start_follow raises is_active; from then on update moves the arrow, checks that the battle
 * still runs and calls on_reached once it is close enough. on_reached deals the damage, pays any
 * coins and puts the arrow back.
 */
#include "battle/Weapon.hpp"

#include "battle/Monster.hpp"
#include "battle/Warrior.hpp"
#include "battle/hit_pay.hpp"
#include "board/GameController.hpp"
#include "runtime/engine.hpp"
#include "devices/log.hpp"
#include "economy/earnings.hpp"

namespace game {

namespace {

bool arrow_pays(bool by_player, economy::Victim victim, bool victim_was_alive) {
    return economy::hit_pays(
        {.by_player = by_player, .blow = economy::Blow::arrow, .victim = victim, .victim_was_alive = victim_was_alive});
}

}  // namespace

glm::vec3 step_toward(const glm::vec3& from, const glm::vec3& goal, float reach) {
    const glm::vec3 to_goal = goal - from;
    const float left = glm::length(to_goal);
    // A distance of zero takes the first branch, so nothing is divided by zero. With 10 units left
    // and a reach of 0.7, the step covers 0.07 of the way.
    return left <= reach ? goal : from + to_goal * (reach / left);
}

void Weapon::start() {
    // Its archer hands over the board's controller with the first shot.
    if (!game_controller_script) game_controller_script = engine().find_component<GameController>();
    first_pos = object().position();
}

void Weapon::start_follow(platform::Object*) {
    engine().log().info("start follow");
    is_active = true;
}

void Weapon::update() {
    if (!is_active) return;
    if (platform::Object* victim = enemy.get()) {
        // Straight toward where the victim stands now, never past it.
        object().set_position(step_toward(object().position(), victim->position(), kSpeed * engine().delta_time()));
    }
    if (!game_controller_script->game_run) {
        // The battle is over: the arrow vanishes where it is.
        is_active = false;
        object().set_active(false);
        return;
    }
    // Looked up again after the move; a victim that is gone also ends the flight, with no damage
    // or coins.
    const platform::Object* victim = enemy.get();
    if (!victim || glm::length(victim->position() - object().position()) <= kArrival) on_reached();
}

void Weapon::on_reached() {
    if (game_controller_script->game_run) {
        if (!is_active) return;
        engine().log().info("reached");
        platform::Object* victim = enemy.get();
        if (Monster* m = victim ? victim->get<Monster>() : nullptr) {
            // Read before the blow, since decrease_health clears active on a kill: the killing
            // arrow still counts as hitting a living unit.
            const bool alive = m->active;
            if (alive) m->decrease_health(damage);
            if (arrow_pays(!is_enemy, economy::Victim::melee, alive)) instantiate_text_coin(m->text_pref);
        } else if (Warrior* w = victim ? victim->get<Warrior>() : nullptr) {
            const bool alive = w->active;
            if (alive) w->decrease_health(damage);
            if (arrow_pays(!is_enemy, economy::Victim::archer, alive)) instantiate_text_coin(w->text_pref);
        }
    }
    // Also done when no unit was hit.
    object().set_position(first_pos);
    object().set_active(false);
    is_active = false;
}

void Weapon::instantiate_text_coin(const platform::Template& pref) {
    if (platform::Object* victim = enemy.get()) pay_for_hit(engine(), *victim, pref, hit_coin);
}

}  // namespace game

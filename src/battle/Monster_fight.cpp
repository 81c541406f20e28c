// A melee unit in battle: it walks to its target, strikes it on a fixed period
// until it dies, then asks the other side for a new random target. Which of its
// blows pay coins is the economy's rule (economy/earnings.hpp).
#include <array>
#include <string_view>

#include "battle/Enemies.hpp"
#include "battle/Monster.hpp"
#include "battle/Players.hpp"
#include "battle/Warrior.hpp"
#include "battle/hit_pay.hpp"
#include "battle/unit_health.hpp"
#include "board/GameController.hpp"
#include "devices/log.hpp"
#include "economy/earnings.hpp"

namespace game {

namespace {

constexpr float kStrikeReach = 2.0f;  // scene units of path left at which a walker stops and strikes

// An enemy figure's standing height under its group comes from the model
// number in its name; the first match in this order wins.
struct HeightByName {
    std::string_view tag;
    float height;
};
constexpr std::array<HeightByName, 4> kHeights{{{"01", -1.65f}, {"02", -1.7f}, {"03", -1.74f}, {"04", -1.75f}}};

bool strike_pays(bool by_player, economy::Victim victim, bool victim_was_alive) {
    return economy::hit_pays(
        {.by_player = by_player, .blow = economy::Blow::strike, .victim = victim, .victim_was_alive = victim_was_alive});
}

}  // namespace

void Monster::prepare_for_battle() {
    if (agent) agent->set_enabled(false);
    if (!is_enemy) return;
    for (const HeightByName& h : kHeights) {
        if (object().name().find(h.tag) != std::string::npos) {
            glm::vec3 p = object().local_position();
            p.y = h.height;
            object().set_local_position(p);
            return;
        }
    }
}

void Monster::set_destination(platform::Object& tar) {
    agent->set_enabled(true);
    agent->is_stopped = false;
    animate_monster("run");
    target = tar.ref();
    agent->set_destination(tar.position());
}

void Monster::animate_monster(const std::string& name_anim) {
    if (name_anim == current_anim) return;
    if (anim) anim->play(name_anim);
    current_anim = name_anim;
}

void Monster::update() {
    if (!game_controller_script->game_run || !agent->has_path()) return;
    if (is_enemy) {
        Players_script->check_if_all_players_died();
        const Monster* victim = target_monster_.get(target.get());
        if (victim && !victim->active) {
            if (Monster* m = Players_script->get_active_monster())
                set_destination(m->object());
            else
                engine().log().info("finish");
        }
    } else {
        enemies_script->check_if_all_enemies_died();
        // Walking to an archer only while no enemy melee unit is left.
        if (target_warrior_.get(target.get())) {
            if (Monster* m = enemies_script->get_active_monster())
                set_destination(m->object());
            else
                engine().log().info("finish");  // on every frame of the walk; the log file counts the repeats
        }
    }
    platform::Object* goal = target.get();
    if (!goal) return;
    if (agent->remaining_distance() < kStrikeReach) {
        if (fight) return;
        fight = true;
        agent->is_stopped = false;
        engine().log().info("reached");
        agent->blocks_when_off = true;  // walkers go round a unit that stands striking
        agent->set_enabled(false);
        start_routine(fighting(target));
    } else if (!fight) {
        wait_for_walker(*goal);
        agent->set_destination(goal->position());
    }
}

// Two melee units that walk for each other round the same blockers go the same
// way round and would follow each other round them for ever. So an enemy that
// has to go round while the player unit it goes for walks for it stands and
// waits for that unit to come, until either of them changes its target.
void Monster::wait_for_walker(platform::Object& goal) {
    const Monster* other = target_monster_.get(&goal);
    const bool coming = is_enemy && other && other->active && !other->fight && other->target.get() == &object();
    const bool waiting = coming && (agent->is_stopped || agent->detouring());
    if (waiting == agent->is_stopped) return;
    agent->is_stopped = waiting;
    animate_monster(waiting ? "idle" : "run");
}

platform::Routine Monster::fighting(platform::ObjectRef enemy) {
    const double period = time_between_hit;  // the one wait of the whole loop
    animate_monster("hit");
    engine().log().info("hit");
    for (;;) {
        co_await platform::wait(period);
        platform::Object* e = enemy.get();
        if (Monster* m = e ? e->get<Monster>() : nullptr; m && active) {
            engine().log().info("in");
            const bool alive = m->active;
            if (alive) m->decrease_health(damage);
            if (strike_pays(!is_enemy, economy::Victim::melee, alive)) instantiate_text_coin(*e, m->text_pref);
            if (!m->active) {
                choose_next_target();
                m->animate_monster("die");
                fight = false;
            }
        } else if (Warrior* w = e ? e->get<Warrior>() : nullptr; w && active) {
            engine().log().info("in");
            const bool alive = w->active;
            if (alive) w->decrease_health(damage);
            if (strike_pays(!is_enemy, economy::Victim::archer, alive)) instantiate_text_coin(*e, w->text_pref);
            if (!w->active) {
                choose_next_target();
                w->animate_warrior("die");
                fight = false;
            }
        }
        if (!fight || !active) co_return;
    }
}

void Monster::choose_next_target() {
    if (is_enemy) {
        if (Monster* m = Players_script->get_active_monster())
            set_destination(m->object());
        else if (Warrior* w = Players_script->get_active_warrior())
            set_destination(w->object());
        else
            engine().log().info("finish");
    } else {
        if (Monster* m = enemies_script->get_active_monster())
            set_destination(m->object());
        else if (Warrior* w = enemies_script->get_active_warrior())
            set_destination(w->object());
        else
            engine().log().info("finish");
    }
}

void Monster::decrease_health(int nbr) {
    mark_hit(object());
    if (!take_hit_on_bar(health, max_health, nbr, *bar_field, *canvas_parrent)) return;
    active = false;
    if (is_enemy)
        enemies_script->remove_from_active_monsters(this);
    else
        Players_script->remove_from_active_monsters(this);
    agent->blocks_when_off = false;  // a body is walked over
    agent->set_enabled(false);
    animate_monster("die");
}

void Monster::instantiate_text_coin(platform::Object& enemy, const platform::Template& pref) {
    pay_for_hit(engine(), enemy, pref, hit_coin);
}

}  // namespace game

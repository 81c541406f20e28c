// An archer in battle: it never walks; it faces its current target and, on the
// moments its "hit" cycle calls, shows the hand arrow and shoots the next arrow
// of its pool at a random unit of the other side.
#include "battle/Enemies.hpp"
#include "battle/Monster.hpp"
#include "battle/Players.hpp"
#include "battle/Warrior.hpp"
#include "battle/Weapon.hpp"
#include "battle/unit_health.hpp"
#include "audio/SoundManager.hpp"
#include "board/GameController.hpp"
#include "devices/log.hpp"
#include "runtime/turn.hpp"

namespace game {

namespace {

constexpr double kTurnSeconds = 0.5;  // each frame's turn toward the target

// What a shot aims at and hits: two independent draws from the same list of
// the other side (its melee units while it has any, else its archers).
struct Shot {
    platform::Object* aim = nullptr;
    platform::Object* victim = nullptr;
    bool melee = false;
};

template <class Side>
Shot draw_shot(Side& other) {
    Shot s;
    if (!other.list_active_monsters.empty()) {
        s.melee = true;
        s.aim = &other.get_active_monster()->object();
        s.victim = &other.get_active_monster()->object();
    } else if (!other.list_active_warriors.empty()) {
        s.aim = &other.get_active_warrior()->object();
        s.victim = &other.get_active_warrior()->object();
    }
    return s;
}

}  // namespace

void Warrior::update() {
    platform::Object* t = target.get();
    // Where an archer faces is only seen: its arrows leave from their pool's
    // place, not from its hand. An engine that draws nothing does not turn it.
    if (!t || !game_controller_script->game_run || !engine().drawn()) return;
    // A player archer turns the holder it stands on in its cell.
    platform::Object& turner = is_enemy || !object().parent() ? object() : *object().parent();
    const glm::vec3 p = t->position();
    platform::turn_toward(turner, {p.x, object().position().y, p.z}, kTurnSeconds, turner_);
}

void Warrior::animate_warrior(const std::string& name_anim) {
    if (name_anim == current_anim) return;
    if (anim) anim->play(name_anim);
    current_anim = name_anim;
}

void Warrior::active_arrow() {
    if (arrow_animation) arrow_animation->set_active(true);
}

void Warrior::fight_arrow() {
    SoundManager::current().Play("arrow");
    const Shot shot = is_enemy ? draw_shot(*Players_script) : draw_shot(*enemies_script);
    if (!shot.aim) {
        engine().log().info("finish game, warrior -> player");
        if (!is_enemy)
            for (Warrior* w : Players_script->list_active_warriors) w->animate_warrior("win");
        return;
    }
    target = shot.aim->ref();
    if (!is_enemy && shot.melee) engine().log().info(shot.aim->name());
    if (arrow_animation) arrow_animation->set_active(false);
    if (arrows.empty()) return;  // nothing to shoot with
    platform::Object& arrow = *arrows[static_cast<std::size_t>(current_arrow_index)];
    arrow.set_active(true);
    if (Weapon* w = arrow.get<Weapon>()) {
        w->enemy = shot.victim->ref();
        w->damage = damage;
        if (!is_enemy) w->hit_coin = hit_coin;
        w->is_enemy = is_enemy;
        if (!w->game_controller_script) w->game_controller_script = game_controller_script;
        w->start_follow(nullptr);
    }
    current_arrow_index = current_arrow_index < static_cast<int>(arrows.size()) - 1 ? current_arrow_index + 1 : 0;
}

void Warrior::decrease_health(int nbr) {
    mark_hit(object());
    if (!take_hit_on_bar(health, max_health, nbr, *bar_field, *canvas_parrent)) return;
    active = false;
    if (is_enemy) {
        enemies_script->remove_from_active_warriors(this);
    } else {
        engine().log().info("warr remove");
        Players_script->remove_from_active_warriors(this);
    }
    animate_warrior("die");
}

}  // namespace game

/*
 * Works out each player unit's numbers from its stored untrained ones, never from the current
 * ones, so a second call replaces the first result instead of compounding it.
 */
#include "board/unit_training.hpp"

#include "battle/Monster.hpp"
#include "battle/Warrior.hpp"
#include "board/Cadre.hpp"

namespace game {

namespace {

template <class Unit>
void train(platform::Object& o, economy::Factor f) {
    Unit* u = o.get<Unit>();
    // Enemies can share these component types, and they keep their own numbers.
    if (!u || u->is_enemy) return;
    const economy::UnitNumbers n = economy::trained(u->untrained, f);
    u->health = n.health;
    u->max_health = n.health;
    u->damage = n.damage;
    u->hit_coin = n.hit_coin;  // an archer hands it to each arrow it shoots
}

}  // namespace

void train_board_units(const std::vector<Cadre*>& cells, economy::Factor melee, economy::Factor archer) {
    for (Cadre* c : cells) {
        // A null cell is skipped, but the entries of its two lists are dereferenced unchecked and
        // must not be null.
        if (!c) continue;
        for (platform::Object* o : c->list_dinosaurs) train<Monster>(*o, melee);
        for (platform::Object* o : c->list_warriors) train<Warrior>(*o, archer);
    }
}

}  // namespace game

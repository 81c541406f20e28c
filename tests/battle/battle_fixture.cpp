/*
 * Sets up battles unit by unit on the real level scene. open_arena starts a session and empties
 * both sides; melee and archer then build one unit each from a UnitStats and add it to its side's
 * active list. Those lists are reached through the GameController of the entered level, so
 * open_arena has to run first.
 */
#include "battle/battle_fixture.hpp"

#include <algorithm>

#include "runtime/engine.hpp"
#include "scenes/battle_parts.hpp"
#include "scenes/board_scene.hpp"

namespace testing_support {

void BattleFixture::open_arena(int fps, std::uint64_t seed) {
    start({.seed = seed, .fps = fps, .memory_prefs = true});
    boot();
    for (int i = 0; i < 15; ++i) {
        // Written before enter_levels, so that the level comes up with nothing in its 15 slots.
        prefs().set_int("firsttime_genaral", 0);
        prefs().set_int("monster_type" + std::to_string(i), 0);
        prefs().set_int("warrior_type" + std::to_string(i), 0);
    }
    enter_levels();
    if (platform::Object* group = gc().level_object()) group->set_active(false);
    // The lists hold plain pointers, so clearing them forgets the units without destroying them.
    enemies().list_active_monsters.clear();
    enemies().list_active_warriors.clear();
    players().list_active_monsters.clear();
    players().list_active_warriors.clear();
    (void)session->log().take();
}

scenes::UnitStats BattleFixture::stats(int health, int damage, float period, int hit_coin) {
    scenes::UnitStats s;
    s.health = health;
    s.damage = damage;
    s.time_between_hit = period;
    s.hit_coin = hit_coin;
    // Neither moment may lie beyond the period: 0.5 gives a draw at 0.3 and a release at 0.5,
    // while 1.0 leaves both at 0.3 and 0.9.
    s.arrow_draw = std::min(0.3f, period);
    s.arrow_release = std::min(0.9f, period);
    return s;
}

game::Monster& BattleFixture::melee(bool enemy, glm::vec3 pos, const scenes::UnitStats& s, const std::string& name) {
    platform::Object& o = scenes::melee_object(engine(), nullptr, name, s, enemy);
    o.set_local_position(pos);
    auto& m = *o.get<game::Monster>();
    if (enemy)
        enemies().list_active_monsters.push_back(&m);
    else
        players().list_active_monsters.push_back(&m);
    return m;
}

game::Warrior& BattleFixture::archer(bool enemy, glm::vec3 pos, const scenes::UnitStats& s, const std::string& name) {
    // As on the board: the archer stands on a holder that it turns toward its
    // target, and its arrows rest on the cell beside it, which never turns.
    platform::Object& cell = engine().create(name + "_cell");
    cell.set_local_position(pos);
    platform::Object& holder = engine().create(name + "_holder", &cell);
    platform::Object& o = scenes::archer_object(engine(), &holder, name, s, enemy);
    scenes::add_arrow_pool(engine(), *o.get<game::Warrior>(), cell, glm::vec3(0.0f));
    auto& w = *o.get<game::Warrior>();
    w.hit_coin = s.hit_coin;
    if (enemy)
        enemies().list_active_warriors.push_back(&w);
    else
        players().list_active_warriors.push_back(&w);
    return w;
}

int BattleFixture::count_log(const std::string& line) {
    const auto& h = session->log().history();
    // Counts only lines equal to the whole text, not lines that contain it.
    return static_cast<int>(std::count(h.begin(), h.end(), line));
}

}  // namespace testing_support

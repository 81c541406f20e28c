// The battle's cost. A full level battle (fifteen strong player units against
// the largest enemy group) over 60 s of game time, headless, in the real game;
// and one frame of a synthetic battle of N melee units and archers a side, to
// show how a frame grows with the number of units.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "battle/Enemies.hpp"
#include "battle/Monster.hpp"
#include "battle/Players.hpp"
#include "battle/Warrior.hpp"
#include "board/GameController.hpp"
#include "runtime/engine.hpp"
#include "devices/prefs.hpp"
#include "scenes/battle_parts.hpp"
#include "scenes/board_scene.hpp"
#include "bench_session.hpp"
#include "scenes/session.hpp"
#include "ui/UiManager.hpp"

namespace bench {

// One frame stepped while the battle is on, under a name of its own, so that
// a profiler can count those frames alone (valgrind --tool=callgrind
// --toggle-collect='bench::fight_step(platform::Engine&)', docs/performance.md).
[[gnu::noinline]] void fight_step(platform::Engine& e) { e.step(); }

}  // namespace bench

// 60 s of game time from the fight button: ten level-8 melee units and five
// level-7 archers against the last level's group. Beside the whole minute,
// the time until the result (the fighting) scaled to 60 s of fighting.
static void BM_FullBattle60s(benchmark::State& state) {
    double fight_seconds = 0, fight_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<scenes::Session>(scenes::SessionOptions{.memory_prefs = true, .drawn = false});
        if (!bench::boot_session(*s, state)) return;
        platform::Prefs& p = s->prefs();
        for (int slot = 0; slot < 15; ++slot) {
            p.set_int("monster_type" + std::to_string(slot), slot < 10 ? 8 : 0);
            p.set_int("warrior_type" + std::to_string(slot), slot < 10 ? 0 : 7);
        }
        p.set_int("level_general", 19);
        platform::Engine& e = s->engine();
        bench::enter_levels(e, 3);
        game::UiManager::instance->btn_fight();
        auto& gc = *e.find_component<game::GameController>();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        auto fought_until = t0;
        int fight_frames = 0;
        for (int i = 0; i < 60 * e.fps(); ++i) {
            if (gc.game_run)
                bench::fight_step(e);
            else
                e.step();
            if (gc.game_run) {
                fight_frames = i + 1;
                fought_until = std::chrono::steady_clock::now();
            }
        }
        // Tearing the scene down is not part of the battle.
        state.PauseTiming();
        fight_seconds += static_cast<double>(fight_frames) / e.fps();
        fight_ms += std::chrono::duration<double, std::milli>(fought_until - t0).count();
        s.reset();
        state.ResumeTiming();
    }
    // The fighting itself, scaled to 60 s of it: the goal is 30,000x real time.
    state.counters["fight_s"] = fight_seconds / static_cast<double>(state.iterations());
    state.counters["fight_ms_per_60s"] = fight_seconds > 0 ? fight_ms * 60.0 / fight_seconds : 0.0;
}
BENCHMARK(BM_FullBattle60s)->Unit(benchmark::kMillisecond);

// One frame of a battle of `n` units a side (three melee units to one archer),
// on a field where every unit is shown and fighting.
static void BM_SyntheticBattleFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    scenes::Session s(scenes::SessionOptions{.memory_prefs = true, .drawn = false});
    if (!bench::boot_session(s, state)) return;
    for (int slot = 0; slot < 15; ++slot) {
        s.prefs().set_int("monster_type" + std::to_string(slot), 0);
        s.prefs().set_int("warrior_type" + std::to_string(slot), 0);
    }
    platform::Engine& e = s.engine();
    bench::enter_levels(e, 3);
    auto& gc = *e.find_component<game::GameController>();
    if (platform::Object* g = gc.level_object()) g->set_active(false);
    game::Players& players = *gc.players_scripts;
    game::Enemies& enemies = *gc.enemies_script;
    enemies.list_active_monsters.clear();
    enemies.list_active_warriors.clear();
    // Strong enough that nobody dies while the frames are measured.
    scenes::UnitStats st;
    st.health = 1000000000;
    st.damage = 1;
    st.time_between_hit = 1.0f;
    const int columns = 25;
    for (int side = 0; side < 2; ++side) {
        const bool enemy = side == 1;
        platform::Object& holder = e.create(enemy ? "enemy_units" : "player_units");
        for (int i = 0; i < n; ++i) {
            const glm::vec3 pos{(static_cast<float>(i % columns) - columns / 2.0f) * 1.4f, 0.0f,
                                (enemy ? -6.0f : 6.0f) + (enemy ? -1.0f : 1.0f) * 1.4f * static_cast<float>(i / columns)};
            if (i % 4 == 3) {
                platform::Object& o = scenes::archer_object(e, &holder, "archer", st, enemy);
                o.set_local_position(pos);
                auto& w = *o.get<game::Warrior>();
                scenes::add_arrow_pool(e, w, holder, pos);
                (enemy ? enemies.list_active_warriors : players.list_active_warriors).push_back(&w);
            } else {
                platform::Object& o = scenes::melee_object(e, &holder, "melee", st, enemy);
                o.set_local_position(pos);
                (enemy ? enemies.list_active_monsters : players.list_active_monsters).push_back(o.get<game::Monster>());
            }
        }
    }
    e.step();
    game::UiManager::instance->btn_fight();
    for (int i = 0; i < 10 * e.fps(); ++i) e.step();  // into the thick of it
    for (auto _ : state) e.step();
    state.counters["units"] = 2.0 * n;
}
BENCHMARK(BM_SyntheticBattleFrame)->Arg(25)->Arg(50)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond);

// The board's costs, headless: loading the level scene, one frame of a drag,
// and the frame of a merge with its save of all fifteen slots.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "battle/Players.hpp"
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "runtime/camera.hpp"
#include "devices/log.hpp"
#include "devices/prefs.hpp"
#include "scenes/session.hpp"

namespace {

// A booted game standing in the level scene, ready before the timed loop starts, so that neither
// reading the data files nor booting is measured.
struct Game {
    std::unique_ptr<scenes::Session> session;

    // The slot keys are written between init() and boot(), so the level scene finds them in place
    // when it loads. A failed init() aborts, since no benchmark state is at hand here to carry the
    // error.
    explicit Game(int melee0 = 0, int melee1 = 0) {
        scenes::SessionOptions o;
        o.memory_prefs = true;
        session = std::make_unique<scenes::Session>(o);
        std::string error;
        if (!session->init(error)) std::abort();
        platform::Prefs& p = session->prefs();
        p.set_int("firsttime_genaral", 0);
        p.set_int("count_monster", 10);  // no new-unit panel in the way
        p.set_int("count_warrior", 9);
        p.set_int("vibration", 1);
        p.set_int("sound", 1);
        p.set_int("monster_type0", melee0);
        p.set_int("monster_type1", melee1);
        p.set_int("monster_type2", 1);
        p.set_int("warrior_type12", 1);
        session->boot();
        // Goes straight to the level scene instead of stepping through the splash; the steps after
        // it let the board fill before a benchmark looks at its slots.
        engine().load_scene_now(scenes::kLevelsScene);
        engine().step();
        engine().step();
    }
    platform::Engine& engine() { return session->engine(); }
    game::GameController& gc() { return *engine().find_component<game::GameController>(); }
    // Where a slot appears on the screen, for aiming the pointer. It needs the level scene's
    // camera and slot list, so it works only once that scene is loaded.
    glm::vec2 point(int slot) {
        const glm::vec3 p = engine().main_camera()->world_to_screen_point(gc().list_cadres[slot]->pos->position());
        return {p.x, p.y};
    }
};

void BM_LoadLevelsScene(benchmark::State& state) {
    Game g;
    for (auto _ : state) {
        g.engine().load_scene_now(scenes::kLevelsScene);
        g.engine().step();  // first frame: board load and the level group
    }
}
BENCHMARK(BM_LoadLevelsScene)->Unit(benchmark::kMicrosecond);

void BM_DragFrame(benchmark::State& state) {
    Game g(3);
    // The press is never released, so every measured frame belongs to one long drag.
    g.engine().input().queue_pointer_down(g.point(0));
    g.engine().step();
    // Both targets are projected once, outside the loop; switching between them makes the pointer
    // really move in each frame.
    const glm::vec2 a = g.point(5), b = g.point(6);
    bool flip = false;
    for (auto _ : state) {
        g.engine().input().queue_pointer_move(flip ? a : b);
        flip = !flip;
        g.engine().step();
        // The log is emptied off the clock, so it does not pile up over the iterations.
        state.PauseTiming();
        (void)g.session->log().take();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

void BM_MergeAndSave(benchmark::State& state) {
    Game g(1, 1);
    game::Cadre& source = *g.gc().list_cadres[0];
    game::Cadre& target = *g.gc().list_cadres[1];
    game::Players& players = *g.gc().players_scripts;
    for (auto _ : state) {
        state.PauseTiming();
        // Press and move each get an untimed step of their own. The release is only queued here
        // and is handled by the timed step.
        g.engine().input().queue_pointer_down(g.point(0));
        g.engine().step();
        g.engine().input().queue_pointer_move(g.point(1));
        g.engine().step();
        g.engine().input().queue_pointer_up();
        state.ResumeTiming();
        g.engine().step();  // the merge and the save
        state.PauseTiming();
        // Back to two level-1 units.
        game::Monster* merged = target.active_monster;
        // The merged unit was kept above because the next calls give the target another active
        // unit, and the player list needs both the old and the new one.
        target.hide_all_monster();
        target.active_by_type_monster(game::monster_type_enum::level_1);
        target.monster_type = game::monster_type_enum::level_1;
        players.change_monster(merged, target.active_monster);
        source.add_monster(true);
        g.gc().delete_from_list_cadres(&source);
        (void)g.session->log().take();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeAndSave)->Unit(benchmark::kMicrosecond);

}  // namespace

// Frame time of the window at 1080x1920 under Mesa's software renderer (the
// slowest renderer the game must hold 60 fps on): one game step and one full
// frame drawn into an off-screen target, waited for with glFinish. Reports the
// median and the 99th percentile of the frames in ms.
//   BM_RenderLevelScreen  the level scene as the game builds it
//   BM_RenderBattle       that screen over a full battle: ground, board, 15
//                         player units and 12 enemies posed, health bars, badges
//   BM_RenderCardPanel    the card panel open over the board: 10 unit figures
//                         (cached pictures after the first frame)
//   BM_CardPanelFirstFrame the frame the panel opens in, its figures rendered
//                         from cold each time
#include <benchmark/benchmark.h>

#include "bench_session.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "runtime/camera.hpp"
#include "runtime/look.hpp"
#include "render/framebuffer.hpp"
#include "render/gl_window.hpp"
#include "render/renderer.hpp"
#include "scenes/session.hpp"
#include "scenes/shapes.hpp"

namespace {

struct Gl {
    render::GlWindow window;
    render::Renderer renderer;
    render::Framebuffer target;
    std::string error;
    bool ok = false;
};

Gl& gl() {
    static Gl* g = [] {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto* s = new Gl;
        s->ok = s->window.open("bench", 64, 64, true, s->error) && s->renderer.init(s->error) &&
                s->target.create(1080, 1920, s->error);
        return s;
    }();
    return *g;
}

// A battle on the board: what the level scene's builder will put in the world.
void add_battle(platform::Engine& e) {
    using platform::Look;
    platform::Object& cam = e.create("Main Camera");
    cam.add<platform::Camera>();
    cam.local_position = {0, 12, 10};
    cam.set_euler_angles({-48, 0, 0});
    e.create("ground").add<Look>(scenes::Shape::ground, platform::Color{0.46f, 0.70f, 0.36f, 1}, glm::vec3(60, 1, 60));
    platform::Object& grid = e.create("grid");
    grid.add<Look>(scenes::Shape::board_grid, platform::Color{1, 1, 1, 0.8f}, glm::vec3(6, 0.1f, 10));
    grid.local_position = {0, 0, 3};
    for (int i = 0; i < 15; ++i) {
        const glm::vec3 at{-2.0f + 2.0f * static_cast<float>(i % 3), 0, -1.0f + 2.0f * static_cast<float>(i / 3)};
        platform::Object& cell = e.create("cell");
        cell.add<Look>(scenes::Shape::cell, platform::Color{0.36f, 0.56f, 0.30f, 1}, glm::vec3(2, 0.08f, 2));
        cell.local_position = at + glm::vec3(0, 0, 3);
        platform::Object& unit = e.create("unit");
        auto& l = unit.add<Look>(i % 2 ? scenes::Shape::archer_unit : scenes::Shape::melee_unit,
                                 platform::Color{0.25f, 0.5f, 0.95f, 1});
        l.level = 1 + i % 9;
        l.pose = i % 3 ? "hit" : "run";
        unit.local_position = at + glm::vec3(0, 0, 3);
        platform::Object& bar = e.create("canvas_parrent", &unit);
        bar.add<platform::WorldCanvas>();
        bar.add<platform::UiRect>(platform::Rect{-50, -8, 100, 16});
        bar.add<platform::Image>().color = {0.1f, 0.1f, 0.1f, 1};
        bar.local_position = {0, 1.7f, 0};
        platform::Object& fill = e.create("bar_field", &bar);
        fill.add<platform::UiRect>(platform::Rect{0, 0, 100, 16});
        fill.add<platform::Image>().fill_amount = 0.6f;
    }
    for (int i = 0; i < 12; ++i) {
        platform::Object& enemy = e.create("enemy");
        auto& l = enemy.add<Look>(i % 3 ? scenes::Shape::melee_unit : scenes::Shape::archer_unit,
                                  platform::Color{0.45f, 0.3f, 0.3f, 1});
        l.level = 1 + i % 8;
        l.enemy = true;
        l.pose = "run";
        enemy.local_position = {-3.0f + 1.2f * static_cast<float>(i % 6), 0, -6.0f - 1.5f * static_cast<float>(i / 6)};
        enemy.set_euler_angles({0, 180, 0});
    }
}

enum class Screen { level, battle, cards, cards_cold };

void run_frames(benchmark::State& state, Screen screen) {
    Gl& g = gl();
    if (!g.ok) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    scenes::Session session(scenes::SessionOptions{.memory_prefs = true});
    if (!bench::boot_session(session, state)) return;
    platform::Engine& e = session.engine();
    bench::enter_levels(e, 1);
    if (screen == Screen::battle) add_battle(e);
    if (screen == Screen::cards || screen == Screen::cards_cold) {
        if (platform::Object* cards = e.find("btn_cadre")) cards->get<platform::Button>()->click();
        e.step();
    }
    const auto vp = platform::Viewport::fit(1080, 1920);
    g.target.bind();
    for (int i = 0; i < 10; ++i) g.renderer.render(e, vp, {});  // warm the caches
    render::gl::Finish();
    std::vector<double> ms;
    for (auto _ : state) {
        if (screen == Screen::cards_cold) {
            state.PauseTiming();
            g.renderer.drop_portraits();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        e.step();
        g.renderer.render(e, vp, {});
        render::gl::Finish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void BM_RenderLevelScreen(benchmark::State& state) { run_frames(state, Screen::level); }
void BM_RenderBattle(benchmark::State& state) { run_frames(state, Screen::battle); }
void BM_RenderCardPanel(benchmark::State& state) { run_frames(state, Screen::cards); }
void BM_CardPanelFirstFrame(benchmark::State& state) { run_frames(state, Screen::cards_cold); }

}  // namespace

BENCHMARK(BM_RenderLevelScreen)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RenderBattle)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RenderCardPanel)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_CardPanelFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(50);

// What the player sees, frame by frame, in the window at 1080x1920 under Mesa's
// software renderer (the slowest renderer the game must hold 60 fps on). A
// frame is one game step, the frame drawn into the window, the swap, and a
// wait until the renderer has finished it (glFinish): on a software renderer
// the swap is where much of the rasterising happens. Every benchmark reports
// the median and the 99th percentile of its frames in ms (median_ms, p99_ms),
// and the same of the CPU time the frames took in all of the process's threads
// (median_cpu_ms, p99_cpu_ms: the work itself, which a machine busy with other
// jobs does not inflate as it does the wall-clock time), and the median CPU
// time of the game's own thread alone (median_main_cpu_ms: the step, the
// drawing calls and the renderer's vertex work, which the rasteriser's threads
// wait for).
//   BM_LevelScreen          the level screen with a full board of fifteen units
//   BM_Fight                a real fight from the fight button to its result:
//                           arrows, coin texts, hit and death particles
//   BM_LoadingScreen        the "Loading..." overlay over the fight's end
//   BM_WinPanelUnderAdvert  the win panel with the interstitial advert over it
//   BM_CardPanelOpening     the frame the card panel opens in, in a game that
//                           has just come through the splash screen
//   BM_CardPanelOpen        the frames after, the panel open
//   BM_WindowMemory         the game's own memory in the window: the most its
//                           heap and its GL textures and buffers held together
//                           at any moment of these benchmarks (game_own_mib,
//                           see memory_ledger.hpp); for reference the most
//                           heap in use above what the GL context alone holds
//                           during the fight and its result screens (the
//                           software renderer's copies and compiled shaders
//                           included) and the peak resident set
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_session.hpp"
#include "memory_ledger.hpp"
#include "board/GameController.hpp"
#include "devices/ads_house.hpp"
#include "render/gl_window.hpp"
#include "render/renderer.hpp"
#include "scenes/session.hpp"
#include "ui/UiManager.hpp"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double heap_mib() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

struct Window {
    render::GlWindow window;
    render::Renderer renderer;
    std::string error;
    bool ok = false;
    double context_heap_mib = 0;  // heap in use with the GL context made, before the game's renderer
};

Window& window() {
    static Window* w = [] {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto* s = new Window;
        // Shown, as the player's window is: a hidden window's swap may skip the copy.
        s->ok = s->window.open("bench", kWidth, kHeight, false, s->error);
        if (s->ok) {
            SDL_GL_SetSwapInterval(0);  // measure the work, not a display's rate
            s->context_heap_mib = heap_mib();
            bench::memory::begin();
            s->ok = s->renderer.init(s->error);
        }
        return s;
    }();
    return *w;
}

// A game in the window: the session with the window's house adverts, a full
// board (ten level-8 melee units, five level-7 archers) and the last level's
// enemy group, booted on the splash screen.
struct Game {
    std::unique_ptr<scenes::Session> session;
    platform::HouseAds* ads = nullptr;
    platform::HouseAdView ad_view;

    bool start(benchmark::State& state) {
        session = std::make_unique<scenes::Session>(scenes::SessionOptions{.memory_prefs = true});
        std::string error;
        if (!session->init(error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        auto house = std::make_unique<platform::HouseAds>();
        ads = house.get();
        session->use_ads(std::move(house));
        session->boot();
        platform::Prefs& p = session->prefs();
        for (int slot = 0; slot < 15; ++slot) {
            p.set_int("monster_type" + std::to_string(slot), slot < 10 ? 8 : 0);
            p.set_int("warrior_type" + std::to_string(slot), slot < 10 ? 0 : 7);
        }
        p.set_int("level_general", 19);
        return true;
    }
    platform::Engine& engine() { return session->engine(); }
    game::GameController* board() { return engine().find_component<game::GameController>(); }
    bool fighting() {
        const game::GameController* gc = board();
        return gc && gc->game_start && gc->game_run;
    }
    bool shown(const char* name) { return engine().find(name) != nullptr; }

    // One frame as the window runs it; its time in ms, and its CPU time in `cpu_ms`.
    double frame(Window& w, double* cpu_ms = nullptr, double* main_ms = nullptr) {
        const double cpu0 = process_cpu_ms(), main0 = thread_cpu_ms();
        const auto t0 = std::chrono::steady_clock::now();
        engine().step();
        render::FrameOptions f;
        ad_view = ads->current();
        if (ad_view.kind != platform::HouseAdView::none) f.ad = &ad_view;
        render::gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        w.renderer.render(engine(), platform::Viewport::fit(kWidth, kHeight), f);
        w.window.swap();
        render::gl::Finish();
        if (cpu_ms) *cpu_ms = process_cpu_ms() - cpu0;
        if (main_ms) *main_ms = thread_cpu_ms() - main0;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    // Frames until the level screen is up, `extra` more.
    void to_levels(Window& w, int extra) {
        while (engine().active_scene_name() != "levels") frame(w);
        for (int i = 0; i < extra; ++i) frame(w);
    }
};

// Frame times of one screen: wall clock and CPU, ms.
struct Samples {
    std::vector<double> wall, cpu, main;
    void add(Game& g, Window& w) {
        double c = 0, m = 0;
        wall.push_back(g.frame(w, &c, &m));
        cpu.push_back(c);
        main.push_back(m);
    }
};

void report(benchmark::State& state, Samples s) {
    if (s.wall.empty()) {
        state.SkipWithError("no frame of that screen was drawn");
        return;
    }
    auto at = [](std::vector<double>& v, std::size_t percent) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * percent / 100)];
    };
    state.counters["median_ms"] = at(s.wall, 50);
    state.counters["p99_ms"] = at(s.wall, 99);
    state.counters["max_ms"] = s.wall.back();
    state.counters["median_cpu_ms"] = at(s.cpu, 50);
    state.counters["p99_cpu_ms"] = at(s.cpu, 99);
    state.counters["median_main_cpu_ms"] = at(s.main, 50);
    state.counters["frames"] = static_cast<double>(s.wall.size());
}

Window* ready(benchmark::State& state) {
    Window& w = window();
    if (!w.ok) {
        state.SkipWithError(w.error.c_str());
        return nullptr;
    }
    return &w;
}

void BM_LevelScreen(benchmark::State& state) {
    Window* w = ready(state);
    if (!w) return;
    Game g;
    Samples ms;
    for (auto _ : state) {
        if (!g.start(state)) return;
        g.to_levels(*w, 30);
        for (int i = 0; i < 300; ++i) ms.add(g, *w);
    }
    report(state, ms);
}

// The fight and what follows it, from one play: the samples of each screen.
struct Play {
    Samples fight, loading, advert;
    bool won = false;
    double heap_mib = 0;  // the most heap in use at the end of a screen, game alive
};

const Play& play(benchmark::State& state, Window& w) {
    static Play* p = nullptr;
    if (p) return *p;
    p = new Play;
    Game g;
    if (!g.start(state)) return *p;
    g.to_levels(w, 30);
    game::UiManager::instance->btn_fight();
    const int limit = 180 * g.engine().fps();
    auto heap = [&] { p->heap_mib = std::max(p->heap_mib, heap_mib()); };
    for (int i = 0; i < limit && g.fighting(); ++i) p->fight.add(g, w);
    heap();
    for (int i = 0; i < limit && !g.shown("LoadingObj"); ++i) g.frame(w);
    for (int i = 0; i < limit && g.shown("LoadingObj"); ++i) p->loading.add(g, w);
    heap();
    for (int i = 0; i < limit && g.ads->current().kind == platform::HouseAdView::none; ++i) g.frame(w);
    for (int i = 0; i < 300 && g.ads->current().kind != platform::HouseAdView::none; ++i)
        p->advert.add(g, w);
    p->won = g.shown("winpanel");
    heap();
    return *p;
}

void BM_Fight(benchmark::State& state) {
    Window* w = ready(state);
    if (!w) return;
    for (auto _ : state) report(state, play(state, *w).fight);
}

void BM_LoadingScreen(benchmark::State& state) {
    Window* w = ready(state);
    if (!w) return;
    for (auto _ : state) report(state, play(state, *w).loading);
}

void BM_WinPanelUnderAdvert(benchmark::State& state) {
    Window* w = ready(state);
    if (!w) return;
    for (auto _ : state) {
        const Play& p = play(state, *w);
        if (!p.won) state.SkipWithError("the fight was lost: no win panel");
        else report(state, p.advert);
    }
}

// Each iteration a new game comes through the splash screen as the player's
// does; the cached unit pictures of the last game are dropped first.
void card_panel(benchmark::State& state, bool opening) {
    Window* w = ready(state);
    if (!w) return;
    Samples ms;
    for (auto _ : state) {
        Game g;
        w->renderer.drop_portraits();
        if (!g.start(state)) return;
        g.to_levels(*w, 30);
        if (platform::Object* cards = g.engine().find("btn_cadre")) cards->get<platform::Button>()->click();
        ms.add(g, *w);
        if (!opening) {
            ms = {};
            for (int i = 0; i < 300; ++i) ms.add(g, *w);
        }
    }
    report(state, ms);
}
void BM_CardPanelOpening(benchmark::State& state) { card_panel(state, true); }
void BM_CardPanelOpen(benchmark::State& state) { card_panel(state, false); }

void BM_WindowMemory(benchmark::State& state) {
    Window* w = ready(state);
    if (!w) return;
    for (auto _ : state) {
        state.counters["heap_above_context_mib"] = play(state, *w).heap_mib - w->context_heap_mib;
        const bench::memory::Figures own = bench::memory::now();
        state.counters["game_own_mib"] = own.peak_mib;
        state.counters["game_heap_now_mib"] = own.heap_mib;
        state.counters["game_gl_now_mib"] = own.gl_mib;
        struct rusage u{};
        getrusage(RUSAGE_SELF, &u);
        state.counters["peak_rss_mib"] = static_cast<double>(u.ru_maxrss) / 1024.0;
    }
}

}  // namespace

BENCHMARK(BM_LevelScreen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Fight)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadingScreen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WinPanelUnderAdvert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CardPanelOpening)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_CardPanelOpen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WindowMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// One frame of a battle's motion: two sides of N melee units each, walking
// through each other to the far side and back, every unit with a navigation
// agent kept apart from its own side, an animator with a looping state and
// events, and a look to pose. Reports the time of one engine frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/animation.hpp"
#include "runtime/engine.hpp"
#include "devices/log.hpp"
#include "runtime/look.hpp"
#include "runtime/navigation.hpp"
#include "scenes/shapes.hpp"

using namespace platform;

namespace {

// The part of a melee unit's per-frame logic that reads its agent: walk to the
// far point, then back.
class Patrol : public Behaviour {
public:
    Patrol(glm::vec3 a, glm::vec3 b) : here_(a), there_(b) {}
    void update() override {
        NavAgent& agent = *object().get<NavAgent>();
        if (!agent.has_path() || agent.remaining_distance() < 0.6f) {
            std::swap(here_, there_);
            agent.set_destination(there_);
        }
    }

private:
    glm::vec3 here_, there_;
};

void build_battle(Engine& e, int per_side, int* events) {
    constexpr int kColumns = 25;
    constexpr float kSpacing = 1.1f;
    for (int side = 0; side < 2; ++side) {
        const float dir = side == 0 ? -1.0f : 1.0f;
        for (int i = 0; i < per_side; ++i) {
            const float x = (static_cast<float>(i % kColumns) - kColumns / 2.0f) * kSpacing;
            const float z = dir * (8.0f + static_cast<float>(i / kColumns) * kSpacing);
            Object& o = e.create("unit");
            o.set_position({x, 0.0f, z});
            o.add<Look>(scenes::Shape::melee_unit, Color{});
            Animator& anim = o.add<Animator>();
            anim.add_state("idle", 2.0, true).add_state("run", 0.8, true);
            anim.add_event("run", 0.1, [events] { ++*events; });
            anim.add_event("run", 0.5, [events] { ++*events; });
            anim.play("run");
            NavAgent& agent = o.add<NavAgent>();
            agent.group = side;
            agent.speed = 3.0f + 0.001f * static_cast<float>(i % 7);
            agent.radius = 0.5f;
            agent.set_enabled(true);
            o.add<Patrol>(glm::vec3(x, 0.0f, z), glm::vec3(x, 0.0f, -z));
        }
    }
}

void BM_BattleMotionFrame(benchmark::State& state) {
    const int per_side = static_cast<int>(state.range(0));
    Log log;
    Services services{.log = &log};
    int events = 0;
    Engine engine(services, {{"battle", [&](Engine& e) { build_battle(e, per_side, &events); }}}, 60);
    engine.load_scene_now(0);
    for (int i = 0; i < 120; ++i) engine.step();  // under way, crowds formed
    for (auto _ : state) engine.step();
    state.counters["agents"] = 2.0 * per_side;
    state.counters["ns_per_agent"] = benchmark::Counter(
        2.0 * per_side * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["events"] = events;
}

}  // namespace

BENCHMARK(BM_BattleMotionFrame)->Arg(50)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

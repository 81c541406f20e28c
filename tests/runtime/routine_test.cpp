/*
 * Checks when coroutine routines resume, counted in frames of a stepped engine. A Timer starts its
 * routine from start() and notes the frame before and after a wait; the fixture builds one in a
 * scene and keeps a pointer that the builder resets at each load. Waits are measured as the
 * difference of two frame numbers, so the frame on which start() runs does not matter.
 */
#include <gtest/gtest.h>

#include "runtime/engine.hpp"
#include "devices/log.hpp"

using namespace platform;

namespace {

// Shared by the timers of every test in the run, so a test that reads it clears it first.
std::vector<int> g_resumes;  // serial numbers of the timers that resumed, in order
int g_serial = 0;

struct Timer : Behaviour {
    int serial = ++g_serial;
    double seconds = 1.5;
    std::int64_t started = -1, resumed = -1;
    int steps = 0;
    void start() override { start_routine(run()); }
    Routine run() {
        started = engine().frame();
        co_await wait(seconds);
        resumed = engine().frame();
        g_resumes.push_back(serial);
        ++steps;
        co_await wait(seconds);
        ++steps;
    }
};

struct RoutineFixture : ::testing::Test {
    Log log;
    std::unique_ptr<Engine> engine;
    Timer* timer = nullptr;
    void make(int fps, double seconds) {
        engine = std::make_unique<Engine>(Services{.log = &log},
                                          std::vector<SceneDef>{{"a",
                                                                 [this, seconds](Engine& e) {
                                                                     timer = &e.create("timer").add<Timer>();
                                                                     timer->seconds = seconds;
                                                                 }}},
                                          fps);
        engine->load_scene_now(0);
    }
};

}  // namespace

TEST_F(RoutineFixture, WaitEndsOnTheFirstFrameWithEnoughGameTime) {
    // A wait of 2.17 s at 60 fps is 130.2 frames and so ends after 131, while a wait of zero still
    // takes one frame.
    const struct {
        int fps;
        double seconds;
        std::int64_t frames;
    } cases[] = {{60, 1.5, 90}, {60, 0.2, 12}, {60, 2.17, 131}, {30, 1.0, 30}, {60, 0.0, 1}, {60, 0.001, 1}};
    for (const auto& c : cases) {
        make(c.fps, c.seconds);
        for (int i = 0; i < 400 && timer->resumed < 0; ++i) engine->step();
        EXPECT_EQ(timer->resumed - timer->started, c.frames) << c.seconds << " s at " << c.fps << " fps";
    }
}

TEST_F(RoutineFixture, RoutineOfAnObjectDestroyedByASceneLoadNeverResumes) {
    make(60, 1.0);
    engine->step();  // starts the routine
    ASSERT_EQ(engine->routine_count(), 1u);
    // Copied now, because the timer object is destroyed by the load below while the pointer moves
    // on to the new one, whose serial is one higher.
    const int old = timer->serial;
    g_resumes.clear();
    engine->load_scene(0);
    engine->step();  // load takes effect: the old timer object is gone
    EXPECT_EQ(engine->routine_count(), 0u) << "the new scene's timer has not started yet";
    for (int i = 0; i < 200; ++i) engine->step();
    EXPECT_EQ(g_resumes, std::vector<int>{old + 1}) << "only the new scene's timer resumed";
    EXPECT_EQ(timer->steps, 2) << "the new timer ran both of its waits";
}

TEST_F(RoutineFixture, WaitUntilResumesInTheFrameThePredicateHolds) {
    struct Poll : Behaviour {
        bool flag = false;
        std::int64_t resumed = -1;
        void start() override { start_routine(run()); }
        Routine run() {
            co_await wait_until([this] { return flag; });
            resumed = engine().frame();
        }
    };
    Poll* poll = nullptr;
    Engine e(Services{.log = &log}, {{"a", [&](Engine& en) { poll = &en.create("p").add<Poll>(); }}}, 60);
    e.load_scene_now(0);
    for (int i = 0; i < 10; ++i) e.step();
    EXPECT_EQ(poll->resumed, -1);
    // Set between steps, after ten frames, so the eleventh step is the first that can see it.
    poll->flag = true;
    e.step();
    EXPECT_EQ(poll->resumed, 11);
}

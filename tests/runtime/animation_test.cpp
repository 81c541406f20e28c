/*
 * Checks how an Animator's timed events, and the pose it writes to the Look, follow the engine's
 * frames. A scene with one unit is built first, then a state is played and the engine stepped;
 * event callbacks append to a shared list that is compared whole, so order matters as much as
 * presence. The frame rate differs between tests so that event times land on whole frames, or
 * several land in one. A state played between frames starts at time 0 and first advances in the
 * next frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/animation.hpp"
#include "runtime/engine.hpp"
#include "devices/log.hpp"
#include "runtime/look.hpp"

using namespace platform;

namespace {

struct PlatformAnimation : ::testing::Test {
    // The engine gets a pointer to this log through the services, so the log is declared first and
    // destroyed last.
    Log log;
    Services services{.log = &log};
    std::unique_ptr<Engine> engine;
    Animator* anim = nullptr;
    std::vector<std::string> fired;  // "name@frame"

    // One unit with the states a unit uses; `setup` adds events.
    void make(int fps, std::function<void(Animator&)> setup = {}) {
        // The scene builder keeps its own copy of setup and runs it after the states are added, so
        // setup can redefine them or give them events. Loading the scene at the end runs the
        // builder, so anim is set when make returns.
        engine = std::make_unique<Engine>(
            services,
            std::vector<SceneDef>{{"field",
                                   [this, setup](Engine& e) {
                                       Object& o = e.create("unit");
                                       o.add<Look>();
                                       anim = &o.add<Animator>();
                                       anim->add_state("idle", 2.0, true)
                                           .add_state("run", 0.8, true)
                                           .add_state("hit", 1.0, true)
                                           .add_state("die", 1.5, false)
                                           .add_state("win", 1.0, true);
                                       if (setup) setup(*anim);
                                   }}},
            fps);
        engine->load_scene_now(0);
    }
    std::function<void()> note(std::string name) {
        // The frame number is read when the event fires, not when the callback is made.
        return [this, name] { fired.push_back(name + "@" + std::to_string(engine->frame())); };
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine->step();
    }
};

}  // namespace

TEST_F(PlatformAnimation, EventsFireOnTheFrameTheirTimeIsReachedOncePerCycle) {
    make(60, [this](Animator& a) {
        a.add_event("hit", 0.5, note("fight_arrow"));
        a.add_event("hit", 0.25, note("active_arrow"));
    });
    ASSERT_EQ(anim->state(), "idle") << "the first state added is the initial one";
    run(1);
    ASSERT_TRUE(anim->play("hit"));  // between frames 1 and 2: time 0 from frame 2 on
    run(150);
    // Frame 1 + 15 = 16 reaches 0.25 s; 31 reaches 0.5 s; then one cycle (60 frames) later each.
    EXPECT_EQ(fired, (std::vector<std::string>{"active_arrow@16", "fight_arrow@31", "active_arrow@76", "fight_arrow@91",
                                               "active_arrow@136", "fight_arrow@151"}));
    // 150 frames are 2.5 s: two whole cycles of 1 s and 0.5 s of the third.
    EXPECT_EQ(anim->cycles(), 2);
    EXPECT_NEAR(anim->state_time(), 0.5, 1e-9);
}

TEST_F(PlatformAnimation, EventsAtTheEdgesOfAState) {
    make(10, [this](Animator& a) {
        a.add_event("hit", 0.0, note("loop start"));
        a.add_event("hit", 1.0, note("loop end"));
        a.add_event("die", 0.0, note("die start"));
        a.add_event("die", 1.5, note("die end"));
        a.add_event("die", 9.0, note("die late"));  // past the length: clamped to it
    });
    anim->play("hit");
    run(21);
    EXPECT_EQ(fired, (std::vector<std::string>{"loop start@1", "loop end@10", "loop start@10", "loop end@20",
                                               "loop start@20"}))
        << "a start event fires on the state's first frame and at every boundary, after the end event";
    fired.clear();
    anim->play("die");
    // The state begins after frame 21, so its 1.5 s, 15 frames at 10 fps, end on frame 36. The
    // frames after that would show a repeated event.
    run(40);
    EXPECT_EQ(fired, (std::vector<std::string>{"die start@22", "die end@36", "die late@36"}))
        << "a state that does not loop fires each event once";
    EXPECT_TRUE(anim->finished());
    EXPECT_DOUBLE_EQ(anim->state_time(), 1.5) << "and rests at its length";
}

TEST_F(PlatformAnimation, AFrameLongerThanACycleFiresEveryCrossingInOrder) {
    // At 2 fps one frame is 0.5 s: more than one 0.3 s cycle of a quick loop.
    make(2, [this](Animator& a) {
        a.add_state("flurry", 0.3, true);
        a.add_event("flurry", 0.2, note("b"));
        a.add_event("flurry", 0.1, note("a"));
        a.add_event("flurry", 0.1, note("a2"));  // same time: after the one added first
    });
    anim->play("flurry");
    run(1);  // up to 0.5: cycle 0 (0.1, 0.1, 0.2) and cycle 1 (0.4, 0.4, 0.5)
    EXPECT_EQ(fired, (std::vector<std::string>{"a@1", "a2@1", "b@1", "a@1", "a2@1", "b@1"}));
    fired.clear();
    // An event exactly on a frame's end belongs to that frame: the one at 0.5 has fired and must
    // not come back, and those at 1.0 (0.9 + 0.1) must not slip into the next.
    run(1);  // after 0.5, up to 1.0: cycle 2 (0.7, 0.7, 0.8) and cycle 3 (1.0, 1.0)
    EXPECT_EQ(fired, (std::vector<std::string>{"a@2", "a2@2", "b@2", "a@2", "a2@2"}));
    EXPECT_NEAR(anim->state_time(), 0.1, 1e-9);
}

TEST_F(PlatformAnimation, AnEventThatPlaysAnotherStateEndsTheOldOnesCrossings) {
    // An archer's shot that finds nobody left makes the archers play "win"
    // inside the "hit" cycle; the rest of that cycle's events must not fire.
    make(1, [this](Animator& a) {
        a.add_event("hit", 0.2, [this] {
            fired.push_back("shoot");
            anim->play("win");
        });
        a.add_event("hit", 0.6, note("second shot"));
        // With the 1 s length given in make, the first frame of this state would also reach the
        // start of its next cycle and fire the cheer twice.
        a.add_state("win", 5.0, true);  // redefined: a long cheer
        a.add_event("win", 0.0, note("cheer"));
    });
    anim->play("hit");
    run(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"shoot"}));
    EXPECT_EQ(anim->state(), "win");
    run(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"shoot", "cheer@2"})) << "the new state runs from the next frame";
}

TEST_F(PlatformAnimation, AStateChangedWhileItPlaysFiresByItsNewEventsAndLength) {
    make(10, [this](Animator& a) { a.add_event("hit", 0.5, note("shot")); });
    anim->play("hit");
    run(6);  // past the shot: the next one is a cycle away
    anim->add_event("hit", 0.8, note("late"));
    run(2);
    // The events stay with the redefined state. Its cycle now ends at 0.9 s, so the shot returns
    // at 0.9 + 0.5 = 1.4 s, on frame 14 instead of 15, and the late event at 1.7 s, on frame 17.
    anim->add_state("hit", 0.9, true);  // a shorter cycle: the next shot comes sooner
    run(9);
    EXPECT_EQ(fired, (std::vector<std::string>{"shot@5", "late@8", "shot@14", "late@17"}));
}

TEST_F(PlatformAnimation, PlayingTheSameStateKeepsItRunning) {
    make(60, [this](Animator& a) { a.add_event("run", 0.0, note("step")); });
    anim->play("run");
    run(20);
    EXPECT_TRUE(anim->play("run"));
    // A restart would leave the time at 1/60 and fire the start event again on frame 21. The next
    // one is due only at 0.8 s, on frame 48.
    run(1);
    EXPECT_NEAR(anim->state_time(), 21.0 / 60.0, 1e-9) << "no restart";
    EXPECT_EQ(fired, (std::vector<std::string>{"step@1"})) << "and no event fired again";

    anim->play("hit");
    EXPECT_EQ(anim->state(), "hit");
    EXPECT_DOUBLE_EQ(anim->state_time(), 0.0) << "another state starts from 0";
    EXPECT_FALSE(anim->play("dance"));
    EXPECT_EQ(anim->state(), "hit") << "an unknown state changes nothing";
    EXPECT_FALSE(anim->add_event("dance", 0.1, [] {}));
}

TEST_F(PlatformAnimation, WritesThePoseToTheLook) {
    make(60, [](Animator& a) {
        a.add_event("hit", 0.7, [] {});
        a.add_event("hit", 0.2, [] {});
    });
    const Look& look = *engine->find_any("unit")->get<Look>();
    anim->play("hit");
    run(1);
    EXPECT_FLOAT_EQ(look.pose_length, 1.0f) << "the cycle's length";
    EXPECT_EQ(look.pose_events, (std::vector<float>{0.2f, 0.7f})) << "and its event times, in order";
    anim->add_state("hit", 1.5, true);
    // 1.2 s lies inside the new length of 1.5 but past the old one of 1.0, so the state is
    // redefined first.
    anim->add_event("hit", 1.2, [] {});
    run(1);
    EXPECT_FLOAT_EQ(look.pose_length, 1.5f) << "a state redefined while it plays is written again";
    EXPECT_EQ(look.pose_events, (std::vector<float>{0.2f, 0.7f, 1.2f}));
    anim->play("run");
    EXPECT_EQ(look.pose, "run") << "at once on play";
    EXPECT_FLOAT_EQ(look.pose_length, 0.8f);
    EXPECT_TRUE(look.pose_events.empty()) << "no events of the state before";
    run(30);
    EXPECT_EQ(look.pose, "run");
    EXPECT_FLOAT_EQ(look.pose_time, 0.5f);
    // 60 frames since play make 1.0 s, which is 0.2 s into the second cycle.
    run(30);
    EXPECT_NEAR(look.pose_time, 0.2f, 1e-6f) << "the time within the 0.8 s cycle";
    engine->find_any("unit")->set_active(false);
    run(10);
    EXPECT_NEAR(look.pose_time, 0.2f, 1e-6f) << "a hidden unit's animation does not advance";
}

TEST_F(PlatformAnimation, AnUndrawnEngineKeepsTheEventsButPosesNothingUntilDrawn) {
    make(60, [this](Animator& a) { a.add_event("hit", 0.5, [this] { fired.push_back("hit@" + std::to_string(engine->frame())); }); });
    // Switched off before play, which writes the pose at once in a drawn engine, so that path is
    // covered as well as the frames.
    engine->set_drawn(false);
    const Look& look = *engine->find_any("unit")->get<Look>();
    // A copy, since the reference above shows every later change.
    const std::string before = look.pose;
    anim->play("hit");
    run(40);
    EXPECT_EQ(fired, (std::vector<std::string>{"hit@30"})) << "what the game hears of the animation goes on";
    EXPECT_EQ(look.pose, before) << "nothing is drawn, so nothing is posed";
    engine->set_drawn(true);
    run(1);
    EXPECT_EQ(look.pose, "hit") << "drawn again, the next frame poses the state that plays";
    EXPECT_FLOAT_EQ(look.pose_length, 1.0f);
    // The 40 undrawn frames count towards the time: 41/60, not 1/60.
    EXPECT_NEAR(look.pose_time, 41.0f / 60.0f, 1e-6f);
}

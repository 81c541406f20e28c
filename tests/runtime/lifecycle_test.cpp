#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/engine.hpp"
#include "runtime/ui.hpp"
#include "devices/log.hpp"

using namespace platform;

namespace {

struct Journal {
    std::vector<std::string> lines;
};

class Probe : public Behaviour {
public:
    Probe(Journal& j, std::string tag) : journal(j), tag(std::move(tag)) {}
    void awake() override { journal.lines.push_back("awake " + tag); }
    void start() override { journal.lines.push_back("start " + tag + " @" + std::to_string(engine().frame())); }
    void update() override { ++updates; }
    Journal& journal;
    std::string tag;
    int updates = 0;
};

struct Fixture : ::testing::Test {
    Log log;
    Services services{.log = &log};
    Journal journal;
    std::vector<Probe*> probes;
    std::unique_ptr<Engine> engine;

    void make(std::function<void(Engine&)> build) {
        engine = std::make_unique<Engine>(services, std::vector<SceneDef>{{"a", build}, {"b", build}}, 60);
        engine->load_scene_now(0);
    }
};

}  // namespace

TEST_F(Fixture, EveryCreationStepRunsBeforeAnyFirstFrameStep) {
    make([this](Engine& e) {
        for (const char* n : {"one", "two", "three"}) probes.push_back(&e.create(n).add<Probe>(journal, n));
        e.find_any("three")->set_active(false);
    });
    engine->step();
    ASSERT_GE(journal.lines.size(), 5u);
    EXPECT_EQ(journal.lines[0], "awake one");
    EXPECT_EQ(journal.lines[1], "awake two");
    EXPECT_EQ(journal.lines[2], "awake three");
    EXPECT_EQ(journal.lines[3], "start one @1");
    EXPECT_EQ(journal.lines[4], "start two @1");
    EXPECT_EQ(journal.lines.size(), 5u) << "a hidden object gets no first-frame step";
    engine->step();
    EXPECT_EQ(probes[2]->updates, 0) << "hidden objects get no per-frame steps";
    engine->find_any("three")->set_active(true);
    engine->step();
    EXPECT_EQ(journal.lines.back(), "start three @3");
    EXPECT_EQ(probes[2]->updates, 1);
    EXPECT_EQ(probes[0]->updates, 3);
}

// The start pass is skipped once every listed behaviour has started; one that
// was disabled through its first frames must still start on the frame after it
// is enabled, though no active flag changed in between.
TEST_F(Fixture, ABehaviourDisabledThroughItsFirstFramesStartsOnceEnabled) {
    make([this](Engine& e) {
        for (const char* n : {"on", "off"}) probes.push_back(&e.create(n).add<Probe>(journal, n));
        probes[1]->enabled = false;
    });
    for (int i = 0; i < 3; ++i) engine->step();
    EXPECT_EQ(journal.lines.back(), "start on @1");
    EXPECT_EQ(probes[1]->updates, 0);
    probes[1]->enabled = true;
    engine->step();
    EXPECT_EQ(journal.lines.back(), "start off @4");
    EXPECT_EQ(probes[1]->updates, 1);
}

// A control acts between frames, yet never before the first-frame step of an
// object that is active: one loaded, bought (created between frames) or shown
// since the last frame starts just before the action, and only once.
TEST_F(Fixture, AControlActsOnlyAfterTheDueFirstFrameSteps) {
    make([this](Engine& e) { probes.push_back(&e.create("loaded").add<Probe>(journal, "loaded")); });
    Object& panel = engine->create("panel");
    auto& button = panel.add<Button>();
    std::vector<std::string> seen;
    button.on_click = [&] { seen = journal.lines; };

    button.click();  // before the loaded scene's first frame
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "start loaded @0");
    engine->step();
    EXPECT_EQ(probes[0]->updates, 1);
    EXPECT_EQ(journal.lines.size(), 2u) << "no second first-frame step";

    // Bought between frames, then the control at once.
    probes.push_back(&engine->create("bought").add<Probe>(journal, "bought"));
    button.click();
    EXPECT_EQ(seen.back(), "start bought @1");

    // Shown between frames; a disabled control does nothing, not even the starts.
    Object& hidden = engine->create("hidden");
    probes.push_back(&hidden.add<Probe>(journal, "hidden"));
    hidden.set_active(false);
    engine->step();
    hidden.set_active(true);
    button.interactable = false;
    const std::size_t before = journal.lines.size();
    button.click();
    EXPECT_EQ(journal.lines.size(), before);
    button.interactable = true;
    button.click();
    EXPECT_EQ(seen.back(), "start hidden @2");
}

// An action run inside a frame (a behaviour pressing a control) does not nest
// a start pass into that frame's pass: what it creates starts in the next frame.
TEST_F(Fixture, AnActionInsideAFrameRunsNoStartPass) {
    struct Presser : Behaviour {
        std::function<void()> press;
        void update() override {
            if (press) std::exchange(press, nullptr)();
        }
    };
    make([](Engine& e) { e.create("presser").add<Presser>(); });
    engine->step();
    auto* presser = engine->find_component<Presser>();
    ASSERT_NE(presser, nullptr);
    presser->press = [this] {
        probes.push_back(&engine->create("made").add<Probe>(journal, "made"));
        engine->act([this] { journal.lines.push_back("action"); });
    };
    engine->step();
    EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "action"), journal.lines.end());
    EXPECT_EQ(std::find(journal.lines.begin(), journal.lines.end(), "start made @2"), journal.lines.end());
    engine->step();
    EXPECT_EQ(journal.lines.back(), "start made @3");
}

// A behaviour with no update() of its own is still made ready and started
// when it is first shown, however late, and the others still run each frame.
TEST_F(Fixture, ABehaviourWithoutAnUpdateStillStartsWhenFirstShown) {
    struct Quiet : Behaviour {
        explicit Quiet(Journal& j) : journal(j) {}
        void start() override { journal.lines.push_back("start quiet @" + std::to_string(engine().frame())); }
        Journal& journal;
    };
    make([this](Engine& e) {
        e.create("shown").add<Quiet>(journal);
        Object& hidden = e.create("hidden");
        hidden.add<Quiet>(journal);
        hidden.set_active(false);
        probes.push_back(&e.create("unit").add<Probe>(journal, "unit"));
    });
    for (int i = 0; i < 3; ++i) engine->step();
    engine->find_any("hidden")->set_active(true);
    engine->step();
    engine->step();
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "start quiet @1"), 1);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "start quiet @4"), 1);
    EXPECT_EQ(probes[0]->updates, 5);
}

// What runs each frame is kept up to date piece by piece as objects are made,
// shown, hidden, moved under other parents and destroyed between frames: every
// frame it must be exactly what a walk of every behaviour in creation order,
// keeping those active in the hierarchy, gives; and what is left of the scene
// after destructions keeps its order.
TEST_F(Fixture, WhatRunsFollowsEveryChangeInCreationOrder) {
    struct Counted : Behaviour {
        explicit Counted(std::vector<const Counted*>& ran) : ran(ran) {}
        void update() override { ran.push_back(this); }
        std::vector<const Counted*>& ran;
    };
    struct Quiet : Behaviour {};  // no update() of its own, among those that have one
    std::vector<const Counted*> ran;
    std::vector<Ref<Counted>> made;  // creation order
    std::vector<ObjectRef> objects;
    make([](Engine&) {});
    std::uint32_t seed = 12345;
    auto pick = [&](std::size_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::size_t>(seed >> 8) % n;
    };
    auto add_to = [&](Object& o) {
        if (pick(3) == 0)
            o.add<Quiet>();
        else
            made.emplace_back(&o.add<Counted>(ran));
    };
    auto live_object = [&]() -> Object* {
        for (int tries = 0; tries < 8 && !objects.empty(); ++tries)
            if (Object* o = objects[pick(objects.size())].get()) return o;
        return nullptr;
    };
    for (int frame = 0; frame < 400; ++frame) {
        for (int op = static_cast<int>(pick(4)); op >= 0; --op) {
            Object* o = live_object();
            switch (o ? pick(6) : 0) {
                case 0: {  // a new object, at the root or under another
                    Object& n = engine->create("n", o && pick(2) ? o : nullptr);
                    objects.push_back(n.ref());
                    add_to(n);
                    break;
                }
                case 1: add_to(*o); break;  // a later component on an older object
                case 2:
                case 3: o->set_active(!o->active_self()); break;
                case 4: {  // under another parent (never its own descendant), or to the root
                    Object* p = live_object();
                    for (Object* up = p; up; up = up->parent())
                        if (up == o) p = nullptr;
                    o->set_parent(p);
                    break;
                }
                case 5: engine->destroy(*o); break;
            }
        }
        std::vector<const Counted*> expected;
        for (const Ref<Counted>& c : made)
            if (c && c->object().active_in_hierarchy()) expected.push_back(c.get());
        ran.clear();
        engine->step();
        ASSERT_EQ(ran, expected) << "frame " << frame;
        // The survivors of a destruction keep their creation order, and no
        // parent keeps a child that is gone.
        std::vector<const Object*> survivors, listed;
        for (const ObjectRef& r : objects)
            if (r) survivors.push_back(r.get());
        for (const auto& obj : engine->objects()) {
            ASSERT_FALSE(obj->destroy_pending()) << "frame " << frame;
            listed.push_back(obj.get());
            for (const Object* child : obj->children()) ASSERT_EQ(child->parent(), obj.get()) << "frame " << frame;
        }
        ASSERT_EQ(listed, survivors) << "frame " << frame;
    }
}

namespace {

// Keeps only what is seen, like a health bar turned to the camera.
class ForTheEye : public Probe {
public:
    using Probe::Probe;
    [[nodiscard]] bool view_only() const override { return true; }
};

}  // namespace

TEST_F(Fixture, AnUndrawnEngineRunsNoViewOnlyBehaviourUntilItIsDrawn) {
    ForTheEye* eye = nullptr;
    make([&](Engine& e) {
        e.set_drawn(false);
        eye = &e.create("bar").add<ForTheEye>(journal, "bar");
        probes.push_back(&e.create("unit").add<Probe>(journal, "unit"));
    });
    engine->step();
    engine->step();
    EXPECT_EQ(eye->updates, 0) << "nothing is drawn, so nothing for the eye runs";
    EXPECT_EQ(probes[0]->updates, 2) << "the rest of the game runs as ever";
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "awake bar"), 1) << "it is still made ready";

    engine->set_drawn(true);
    engine->step();
    EXPECT_EQ(eye->updates, 1);
    EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "start bar @3"), journal.lines.end())
        << "drawn from now on, it starts on the next frame";
    engine->set_drawn(false);
    engine->step();
    EXPECT_EQ(eye->updates, 1);
    EXPECT_EQ(probes[0]->updates, 4);
}

namespace {

// Writes what each phase of one chosen frame does, so the journal of that
// frame reads the phases in the order they ran.
struct PhaseRecorder : Behaviour {
    PhaseRecorder(Journal& j, std::int64_t at) : journal(j), frame(at) {}
    void start() override { start_routine(resume_at_frame()); }
    void update() override {
        if (engine().frame() != frame) return;
        journal.lines.push_back("update");
        engine().tween_fill(*object().get<Image>(), 1.0f, 0.0);  // done within this frame's tweens
        engine().load_scene("b");
        engine().destroy(*engine().find_any("doomed"));
    }
    Routine resume_at_frame() {
        co_await wait_until([this] { return engine().frame() >= frame; });
        journal.lines.push_back("routine");
    }
    Journal& journal;
    std::int64_t frame;
};

// A stepper of either phase that notes whether the tween of that frame has
// already filled the recorder's image.
template <Stepper::Phase P>
struct PhaseStepper : Stepper {
    PhaseStepper(Journal& j, std::int64_t at, const char* n) : journal(j), frame(at), name(n) {}
    [[nodiscard]] Phase phase() const override { return P; }
    void step(float) override {
        if (engine().frame() != frame) return;
        const float fill = object().get<Image>()->fill_amount;
        journal.lines.push_back(std::string(name) + (fill == 1.0f ? " after the tween" : " before the tween"));
    }
    Journal& journal;
    std::int64_t frame;
    const char* name;
};

struct Doomed : Component {
    explicit Doomed(Journal& j) : journal(j) {}
    ~Doomed() override { journal.lines.push_back("destroyed"); }
    Journal& journal;
};

}  // namespace

// The frame's phases in the documented order: per-frame steps, then the timed
// routines that are due, then animation, tweens and motion, then a requested
// scene load, then the destructions that are due. Swapping any two of them
// reorders this frame's journal.
TEST_F(Fixture, OneFrameRunsItsPhasesInTheirDocumentedOrder) {
    static constexpr std::int64_t kFrame = 3;
    auto build_a = [this](Engine& e) {
        Object& o = e.create("recorder");
        o.survives_loads = true;
        o.add<Image>().fill_amount = 0.0f;
        o.add<PhaseRecorder>(journal, kFrame);
        o.add<PhaseStepper<Stepper::Phase::animation>>(journal, kFrame, "animation");
        o.add<PhaseStepper<Stepper::Phase::motion>>(journal, kFrame, "motion");
        Object& doomed = e.create("doomed");
        doomed.survives_loads = true;  // so only its destruction, not the load, ends it
        doomed.add<Doomed>(journal);
    };
    auto build_b = [this](Engine&) { journal.lines.push_back("scene b loaded"); };
    engine = std::make_unique<Engine>(services, std::vector<SceneDef>{{"a", build_a}, {"b", build_b}}, 60);
    engine->load_scene_now(0);
    for (std::int64_t i = 0; i < kFrame; ++i) engine->step();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"update", "routine", "animation before the tween",
                                                       "motion after the tween", "scene b loaded", "destroyed"}));
    engine.reset();
}

// A scene a step has just built has run no first-frame step: what it shows
// is its scene text, so a front end keeps the picture before it. The next
// start pass, in a frame or before a control's action, ends that, also for a
// scene with nothing to start.
TEST_F(Fixture, ASceneJustBuiltIsUnstartedUntilItsFirstStartPass) {
    const struct {
        const char* name;
        bool with_behaviours;
        bool by_action;
    } cases[] = {
        {"ended by the next frame", true, false},
        {"ended by a control's action", true, true},
        {"a scene with nothing to start", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        make([this, &c](Engine& e) {
            if (c.with_behaviours) e.create("one").add<Probe>(journal, "one");
        });
        engine->step();
        EXPECT_FALSE(engine->scene_unstarted()) << "the booted scene started in frame 1";
        engine->load_scene(1);
        engine->step();
        EXPECT_TRUE(engine->scene_unstarted()) << "built at the end of this frame";
        if (c.by_action)
            engine->act([] {});
        else
            engine->step();
        EXPECT_FALSE(engine->scene_unstarted());
    }
}

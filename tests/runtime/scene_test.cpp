/*
 * Exercises scenes, transforms, cameras, tweens and component look-ups on small engines built
 * inside the tests. Scenes are loaded at once with load_scene_now(), or on the next step() with
 * load_scene(); destruction likewise takes effect within a step, so tests step before they check
 * that something is gone. For the main camera, world transforms and component look-ups, a test
 * changes what the answer depends on and then asks again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/camera.hpp"
#include "runtime/engine.hpp"
#include "devices/log.hpp"
#include "runtime/ui_drift.hpp"

using namespace platform;

namespace {

// The first copy to awake claims the static pointer and outlives scene loads. A later copy finds
// it taken, destroys its own object and returns before the two lines that would make it the
// survivor.
struct Single : Behaviour {
    static Single* instance;
    int awakes = 0;
    int counter = 0;  // state kept across loads by the surviving copy
    void awake() override {
        ++awakes;
        if (instance && instance != this) {
            engine().destroy(object());
            return;
        }
        instance = this;
        object().survives_loads = true;
    }
    ~Single() override {
        // A later copy also runs this destructor, and must not clear a pointer that belongs to the
        // survivor.
        if (instance == this) instance = nullptr;
    }
};
Single* Single::instance = nullptr;

struct Tag : Component {};

bool near(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

}  // namespace

TEST(PlatformScene, SurvivingSingletonKeepsStateAndItsLaterCopyStillRunsCreation) {
    Log log;
    int copies_awoken = 0;
    Engine e(Services{.log = &log},
             {{"a",
               [&](Engine& en) {
                   auto& s = en.create("single").add<Single>();
                   (void)s;
                   en.create("scene_object");
               }}},
             60);
    e.load_scene_now(0);
    Single* first = Single::instance;
    ASSERT_NE(first, nullptr);
    // A value a fresh copy would not have, so finding 7 after the loads shows that the object
    // itself was kept rather than rebuilt.
    first->counter = 7;
    for (int i = 0; i < 3; ++i) {
        // Only requests the load; step() carries it out, running the builder again and with it the
        // awake() of a second copy.
        e.load_scene(0);
        e.step();
        ++copies_awoken;
    }
    EXPECT_EQ(Single::instance, first);
    EXPECT_EQ(first->counter, 7);
    int singles = 0;
    for (const auto& o : e.objects()) singles += o->name() == "single";
    EXPECT_EQ(singles, 1) << "every later copy destroyed itself";
    EXPECT_EQ(first->awakes, 1);
    EXPECT_EQ(copies_awoken, 3);
}

TEST(PlatformScene, DestroyAfterDelayTakesEffectAtTheEndOfTheDueFrame) {
    Log log;
    Engine e(Services{.log = &log}, {{"a", [](Engine& en) { en.create("x"); }}}, 60);
    e.load_scene_now(0);
    Object* x = e.find("x");
    // The raw pointer dangles once the object is gone; the reference turns false instead, so it is
    // what the last check uses.
    ObjectRef ref = x->ref();
    e.destroy(*x, 1.0);
    for (int i = 0; i < 59; ++i) e.step();
    EXPECT_TRUE(ref);
    EXPECT_EQ(e.find("x"), x) << "still in play until it is due";
    e.step();
    EXPECT_FALSE(ref) << "gone after 60 frames";
}

// Destructions queued with delays in no order of their due frames, some of
// them asked for while others wait, each take effect at the end of its own
// due frame, no sooner and no later.
TEST(PlatformScene, DelayedDestructionsEachTakeEffectOnTheirOwnDueFrame) {
    Log log;
    Engine e(Services{.log = &log}, {{"a", [](Engine&) {}}}, 60);
    e.load_scene_now(0);
    struct Case {
        int asked_at;  // frames stepped before destroy()
        double delay;  // s
        std::int64_t gone_after;  // frames stepped when the object is gone
    };
    // The expected frame is asked_at + delay * 60: {3, 0.05} gives 3 + 3 = 6, the same frame as
    // {0, 0.1}. A delay of zero still needs one step, so asking after 10 frames means gone after
    // 11.
    const std::vector<Case> cases = {
        {0, 0.5, 30}, {0, 0.1, 6}, {0, 0.25, 15}, {3, 0.05, 6}, {10, 0.0, 11}, {10, 1.0, 70}, {20, 0.05, 23},
    };
    std::vector<ObjectRef> objects;
    for (std::size_t i = 0; i < cases.size(); ++i) objects.push_back(e.create("x").ref());
    for (std::int64_t frame = 0; frame <= 72; ++frame) {
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (cases[i].asked_at == frame) e.destroy(*objects[i].get(), cases[i].delay);
        e.step();
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(static_cast<bool>(objects[i]), e.frame() < cases[i].gone_after)
                << "case " << i << " after frame " << e.frame();
    }
}

TEST(PlatformScene, TemplatesInstantiateUnderAParentAtAWorldPose) {
    Log log;
    Engine e(Services{.log = &log}, {{"a", [](Engine& en) { en.create("parent").set_local_position({10, 0, 0}); }}}, 60);
    e.load_scene_now(0);
    Template tmpl = [](Engine& en) -> Object& {
        Object& root = en.create("group");
        en.create("child", &root).set_local_position({0, 1, 0});
        return root;
    };
    // The pose is given in the world, so the local position becomes (1, 2, 3) - (10, 0, 0) = (-9,
    // 2, 3). The quarter turn about y leaves the child's offset (0, 1, 0) as it is, which puts the
    // child at (1, 3, 3).
    Object& g = e.instantiate(tmpl, {1, 2, 3}, quat_from_euler({0, 90, 0}), e.find("parent"));
    EXPECT_TRUE(near(g.position(), {1, 2, 3}));
    EXPECT_TRUE(near(g.local_position(), {-9, 2, 3}));
    EXPECT_TRUE(near(g.child(0)->position(), {1, 3, 3}));
}

TEST(PlatformTransform, EulerAnglesApplyZThenXThenY) {
    // A vector along +Y turned 90 about z goes to -X; then 90 about x keeps it;
    // then 90 about y takes -X to +Z.
    const glm::vec3 v = quat_from_euler({90, 90, 90}) * glm::vec3(0, 1, 0);
    EXPECT_TRUE(near(v, {0, 0, 1})) << v.x << "," << v.y << "," << v.z;
    // Angles are expected back in the range 0 to 360, so 350 must not return as -10. The x angles
    // stay clear of 90, where y and z turn about the same axis and many pairs describe one
    // rotation.
    const struct {
        glm::vec3 deg;
    } cases[] = {{{10, 20, 30}}, {{0, 270, 0}}, {{45, 0, 300}}, {{350, 120, 5}}};
    for (const auto& c : cases) EXPECT_TRUE(near(euler_from_quat(quat_from_euler(c.deg)), c.deg, 1e-2f));
}

TEST(PlatformCamera, ScreenRaysAndProjectionAgreeAndRayCastsFindTheNearestColliderOfTheMask) {
    Log log;
    Engine e(Services{.log = &log},
             {{"a",
               [](Engine& en) {
                   Object& cam = en.create("camera");
                   cam.add<Camera>();
                   cam.set_local_position({0, 10, 10});
                   cam.look_at({0, 0, 0});
                   Object& ground = en.create("ground");
                   ground.add<GroundPlane>();
                   // Ground and boxes sit on different layers so that one ray can be asked about
                   // each alone, even though the box stands in front of the ground.
                   ground.layer = 8;
                   Object& near_box = en.create("near");
                   near_box.add<BoxCollider>();
                   near_box.set_local_position({0, 0.5f, 0});
                   near_box.layer = 9;
                   Object& far_box = en.create("far");
                   far_box.add<BoxCollider>();
                   far_box.set_local_position({0, 0.5f, -3});
                   far_box.layer = 9;
               }}},
             60);
    e.load_scene_now(0);
    Camera* cam = e.main_camera();
    ASSERT_NE(cam, nullptr);
    const glm::vec3 p = cam->world_to_screen_point({0, 0.5f, 0});
    EXPECT_NEAR(p.x, 540.0f, 0.5f);
    const Ray ray = cam->screen_point_to_ray({p.x, p.y});
    auto hit = e.raycast(ray, layer_mask(9));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "near");
    auto ground = e.raycast(ray, layer_mask(8));
    ASSERT_TRUE(ground);
    EXPECT_NEAR(ground->point.y, 0.0f, 1e-4f);
    e.find("near")->set_active(false);
    // From (0, 10, 10) through (0, 0.5, 0) the ray falls 0.95 for each unit of z, so at z = -3 it
    // is at y = -2.35, well under the far box's centre. A miss is therefore accepted along with a
    // hit on another object.
    hit = e.raycast(ray, layer_mask(9));
    EXPECT_TRUE(!hit || hit->object->name() != "near") << "hidden objects do not collide";
}

// The main camera is the first shown camera marked main, after any change
// of what is shown, of the marks, and of the cameras there are.
TEST(PlatformCamera, TheMainCameraFollowsWhatIsShownMarkedAndDestroyed) {
    Log log;
    Engine e(Services{.log = &log}, {{"a", [](Engine&) {}}}, 60);
    e.load_scene_now(0);
    Object& a = e.create("a");
    Camera& cam_a = a.add<Camera>();
    Object& b = e.create("b");
    Camera& cam_b = b.add<Camera>();
    // Filled in by a step below; the lambdas capture it by reference, so the last step sees the
    // camera made two steps before.
    Camera* cam_c = nullptr;
    // The steps build on each other: a step starts from whatever the earlier ones left shown,
    // marked or alive. The third entry names the expected camera's object, or is null when none
    // should be found.
    const std::vector<std::tuple<const char*, std::function<void()>, const char*>> steps{
        {"both marked", [] {}, "a"},
        {"a hidden", [&] { a.set_active(false); }, "b"},
        {"a shown", [&] { a.set_active(true); }, "a"},
        {"a unmarked", [&] { cam_a.main = false; }, "b"},
        {"a marked again", [&] { cam_a.main = true; }, "a"},
        {"neither marked", [&] { cam_a.main = cam_b.main = false; }, nullptr},
        {"b marked", [&] { cam_b.main = true; }, "b"},
        {"a marked, then destroyed", [&] { cam_a.main = true; e.destroy(a); e.step(); }, "b"},
        {"a later camera", [&] { cam_c = &e.create("c").add<Camera>(); }, "b"},
        {"b unmarked", [&] { cam_b.main = false; }, "c"},
        {"c hidden", [&] { cam_c->object().set_active(false); }, nullptr},
    };
    for (const auto& [what, change, expected] : steps) {
        SCOPED_TRACE(what);
        change();
        const Camera* found = e.main_camera();
        if (!expected) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->object().name(), expected);
    }
}

TEST(PlatformTween, FillIsLinearFromTheCurrentFill) {
    Log log;
    Image* img = nullptr;
    Engine e(Services{.log = &log}, {{"a", [&](Engine& en) { img = &en.create("bar").add<Image>(); }}}, 60);
    e.load_scene_now(0);
    // Set before the tween starts, since the tween runs from the fill it finds. Half a second in,
    // the fill should be 0.2 + 0.4 / 2 = 0.4; the later 40 frames run past the end and show it
    // stays at 0.6.
    img->fill_amount = 0.2f;
    e.tween_fill(*img, 0.6f, 1.0);
    for (int i = 0; i < 30; ++i) e.step();
    EXPECT_NEAR(img->fill_amount, 0.4f, 1e-5f);
    for (int i = 0; i < 40; ++i) e.step();
    EXPECT_FLOAT_EQ(img->fill_amount, 0.6f);
}

// A cache of a look-up must answer what Object::get<T>() answers now: after
// the object gains the component, for another object, and once the object it
// remembers is gone (even when a new object takes its place in memory).
TEST(PlatformScene, ComponentCacheFollowsAddedComponentsOtherObjectsAndDestroyedOnes) {
    Log log;
    Engine e(Services{.log = &log}, {{"a", [](Engine&) {}}}, 60);
    e.load_scene_now(0);
    ComponentCache<Camera> cache;
    EXPECT_EQ(cache.get(nullptr), nullptr);
    Object& a = e.create("a");
    // The miss is asked for before the camera is added: a cache that kept the null answer would
    // fail the next check.
    EXPECT_EQ(cache.get(&a), nullptr);
    Camera& on_a = a.add<Camera>();
    EXPECT_EQ(cache.get(&a), &on_a) << "the component added since the last look-up";
    Object& b = e.create("b");
    Camera& on_b = b.add<Camera>();
    EXPECT_EQ(cache.get(&b), &on_b);
    EXPECT_EQ(cache.get(&a), &on_a);
    e.destroy(a);
    e.step();
    // Repeated so that a new object is likely to land at the address the destroyed one had. A
    // cache that compares addresses alone would then hand out the destroyed camera.
    for (int i = 0; i < 20; ++i) {
        Object& fresh = e.create("fresh");
        fresh.add<Tag>();  // as many components as `a` had
        EXPECT_EQ(cache.get(&fresh), nullptr) << "a new object without a camera, wherever it lies";
        e.destroy(fresh);
        e.step();
    }
}

namespace {

// Classes that a look-up by type can get wrong: a chain of behaviours, a
// Component that does not sit at the start of its object (a base before it),
// and a class that is not a Component at all (reached only across).
struct Marked {
    virtual ~Marked() = default;
    int mark = 7;
};
struct Walker : Behaviour {};
struct Runner : Walker {};
// Marked comes first among the bases, so the Component part lies at another address than the
// Marked part; a look-up has to convert the pointer and can't reuse it as it is.
struct MarkedWalker : Marked, Walker {};
struct MarkedStepper : Marked, Stepper {
    [[nodiscard]] Phase phase() const override { return Phase::motion; }
    void step(float) override { ++steps; }
    int steps = 0;
};

}  // namespace

// Object::get<T>() answers what a dynamic_cast of each component answers, the
// first time a class is asked about and every time after, on objects whose
// components are of different classes in different orders.
TEST(PlatformScene, GetFindsWhatADynamicCastFinds) {
    Log log;
    Engine e(Services{.log = &log}, {{"a", [](Engine&) {}}}, 60);
    e.load_scene_now(0);
    std::vector<Object*> objects;
    // Components are added in list order, which decides the answer when several match: in "runner
    // then walker", asking for a Walker should give the Runner, since a Runner is a Walker too.
    auto make = [&](const char* name, const std::vector<std::function<void(Object&)>>& adds) {
        Object& o = e.create(name);
        for (const auto& add : adds) add(o);
        objects.push_back(&o);
    };
    auto walker = [](Object& o) { o.add<Walker>(); };
    auto runner = [](Object& o) { o.add<Runner>(); };
    auto marked_walker = [](Object& o) { o.add<MarkedWalker>(); };
    auto marked_stepper = [](Object& o) { o.add<MarkedStepper>(); };
    auto tag = [](Object& o) { o.add<Tag>(); };
    make("none", {});
    make("tag", {tag});
    make("runner then walker", {tag, runner, walker});
    make("walker then runner", {walker, runner});
    make("marked", {tag, marked_walker});
    make("marked stepper, then marked walker", {marked_stepper, marked_walker, runner});
    // The plain reference answer: tries a dynamic_cast on the components in order and returns the
    // first match. The null pointer passed in serves only to name the type T and as the result
    // when nothing matches.
    auto first = [](const Object& o, auto* none) {
        using T = std::remove_pointer_t<decltype(none)>;
        for (const auto& c : o.components())
            if (T* t = dynamic_cast<T*>(c.get())) return t;
        return none;
    };
    // The second round repeats the questions so that an answer kept from the first round is
    // checked as well.
    for (int round = 0; round < 2; ++round) {
        for (const Object* o : objects) {
            SCOPED_TRACE(o->name() + (round ? ", asked again" : ""));
            EXPECT_EQ(o->get<Component>(), first(*o, static_cast<Component*>(nullptr)));
            EXPECT_EQ(o->get<Behaviour>(), first(*o, static_cast<Behaviour*>(nullptr)));
            EXPECT_EQ(o->get<Stepper>(), first(*o, static_cast<Stepper*>(nullptr)));
            EXPECT_EQ(o->get<Walker>(), first(*o, static_cast<Walker*>(nullptr)));
            EXPECT_EQ(o->get<Runner>(), first(*o, static_cast<Runner*>(nullptr)));
            EXPECT_EQ(o->get<MarkedWalker>(), first(*o, static_cast<MarkedWalker*>(nullptr)));
            EXPECT_EQ(o->get<Marked>(), first(*o, static_cast<Marked*>(nullptr)));
            EXPECT_EQ(o->get<Camera>(), nullptr);
        }
    }
    const Marked* m = objects[4]->get<Marked>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->mark, 7) << "the Marked part of the component, not its Component part";
    e.step();
    EXPECT_EQ(objects[5]->get<MarkedStepper>()->steps, 1) << "the engine steps it as the Stepper it is";
}

// The world values an object keeps are those worked out afresh from the
// local transforms up the chain, to the bit, after any change up the chain
// between reads: a change of an ancestor, a new parent, a value set to the
// bits it holds, and a set_position through the kept inverse.
TEST(PlatformTransform, KeptWorldValuesFollowEveryChangeUpTheChain) {
    Log log;
    Engine e(Services{.log = &log}, {{"a", [](Engine&) {}}}, 60);
    e.load_scene_now(0);
    Object& top = e.create("top");
    Object& mid = e.create("mid", &top);
    Object& unit = e.create("unit", &mid);
    Object& other = e.create("other");
    top.set_local_position({1, 0, -3});
    mid.set_euler_angles({0, 30, 0});
    mid.set_local_scale(glm::vec3(1.5f));
    unit.set_local_position({0.5f, 0.25f, -2});
    // Changes pile up: each works on the hierarchy the earlier ones left, so their order is part
    // of the test.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"nothing", [] {}},
        {"top moves", [&] { top.set_local_position(top.local_position() + glm::vec3(0.25f, 0, 0)); }},
        {"top turns", [&] { top.set_euler_angles({0, -70, 0}); }},
        {"mid scales", [&] { mid.set_local_scale(glm::vec3(0.5f, 2.0f, 1.0f)); }},
        {"mid moves", [&] { mid.set_local_position(mid.local_position() - glm::vec3(0, 0, 1.0f)); }},
        {"mid set to what it holds", [&] { mid.set_local_rotation(mid.local_rotation()); }},
        {"unit placed in the world", [&] { unit.set_position({2.5f, 0.0f, -1.25f}); }},
        {"unit turns", [&] { unit.set_euler_angles({0, 80, 5}); }},
        {"unit moves", [&] { unit.set_local_position(unit.local_position() + glm::vec3(0, 0, 0.75f)); }},
        {"unit scales", [&] { unit.set_local_scale(glm::vec3(2.0f, 1.0f, 0.5f)); }},
        {"mid under another parent", [&] { mid.set_parent(&other); other.set_local_position({4, 1, 2}); }},
        {"other turns", [&] { other.set_euler_angles({10, 45, 0}); }},
        {"unit right under the root", [&] { unit.set_parent(&other); }},
        {"unit a root", [&] { unit.set_parent(nullptr); }},
    };
    // Compares bytes, which is stricter than == for these values: it tells 0 from -0 and allows no
    // rounding difference.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Read before the change, so that every value is kept when it happens.
        (void)unit.position(), (void)unit.rotation(), (void)unit.forward(), (void)unit.world_matrix();
        change();
        // The expected values are folded from the unit upward: at each ancestor the point is
        // scaled, then turned, then moved, and the ancestor's rotation goes on the left. With no
        // parent the loop is skipped and local equals world.
        glm::vec3 p = unit.local_position();
        glm::quat q = unit.local_rotation();
        glm::mat4 m = glm::translate(glm::mat4(1.0f), unit.local_position()) * glm::mat4_cast(unit.local_rotation()) *
                      glm::scale(glm::mat4(1.0f), unit.local_scale());
        for (const Object* a = unit.parent(); a; a = a->parent()) {
            p = a->local_position() + a->local_rotation() * (a->local_scale() * p);
            q = a->local_rotation() * q;
            m = glm::translate(glm::mat4(1.0f), a->local_position()) * glm::mat4_cast(a->local_rotation()) *
                glm::scale(glm::mat4(1.0f), a->local_scale()) * m;
        }
        EXPECT_TRUE(same(unit.position(), p));
        EXPECT_TRUE(same(unit.rotation(), q));
        EXPECT_TRUE(same(unit.forward(), q * glm::vec3(0, 0, -1)));
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(near(glm::vec3(unit.world_matrix()[c]), glm::vec3(m[c]))) << "column " << c;
        EXPECT_TRUE(near(glm::vec3(m[3]), p));
        const glm::vec3 world{2.5f, 0.0f, -1.25f};
        // Placing the unit at a world point goes back through the ancestors' scales and turns, so
        // it is tried after every change. It also means that the next change starts with the unit
        // at this same point.
        unit.set_position(world);
        EXPECT_TRUE(near(unit.position(), world));
    }
}

TEST(PlatformUiDrift, MovesTheRectAtItsSpeedAndLeavesTheTransform) {
    Log log;
    Engine e(Services{.log = &log},
             {{"a",
               [](Engine& en) {
                   Object& o = en.create("coin");
                   o.add<UiRect>(Rect{0, 100, 10, 10});
                   o.add<UiDrift>(glm::vec2(0.0f, -120.0f));
                   o.set_local_position({1, 2, 3});
               }}},
             60);
    e.load_scene_now(0);
    // Half a second at -120 a second moves the rect by -60, from y = 100 to 40, while the object's
    // own position belongs to the transform and stays.
    for (int i = 0; i < 30; ++i) e.step();
    Object* o = e.find("coin");
    EXPECT_NEAR(o->get<UiRect>()->rect.y, 40.0f, 1e-3f);
    EXPECT_TRUE(near(o->local_position(), {1, 2, 3}));
}

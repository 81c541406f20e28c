// The 3D pass and world UI, rendered in-process from small scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gl_fixture.hpp"
#include "runtime/camera.hpp"
#include "runtime/effects.hpp"
#include "runtime/look.hpp"
#include "render/figure.hpp"
#include "render/scene_renderer.hpp"
#include "runtime/viewport.hpp"
#include "scenes/shapes.hpp"

using namespace platform;
using render_test::GlFixture;
using render_test::Rgb;
using render_test::Shot;
using render_test::TestWorld;

namespace {

// Times 255 this is about {117, 178, 92}, the colour that the ground count below looks for; change
// the two together.
constexpr Color kGrass{0.46f, 0.70f, 0.36f, 1};

// Looks down at the origin from above and behind. The object is returned so that a test can move
// or turn it afterwards.
Object& camera(Engine& e) {
    Object& cam = e.create("Main Camera");
    cam.add<Camera>();
    cam.set_local_position({0, 11, 9});
    cam.set_euler_angles({-50, 0, 0});
    return cam;
}

// Returns the object rather than its Look, so callers can turn it, or reach the Look through get
// for settings that have no parameter here.
Object& look(Engine& e, const char* name, scenes::Shape shape, Color c, glm::vec3 pos, int level = 0, bool enemy = false) {
    Object& o = e.create(name);
    auto& l = o.add<Look>(shape, c);
    l.level = level;
    l.enemy = enemy;
    o.set_local_position(pos);
    return o;
}

// Where a world point lands in a window of that size.
glm::vec2 window_point(const Engine& e, glm::vec3 world, int w, int h) {
    // The camera answers in the reference size. The viewport then scales that to the real window
    // and adds its bars, so the result can be compared with picture pixels at any window shape.
    const glm::vec3 ref = e.main_camera()->world_to_screen_point(world);
    return platform::Viewport::fit(w, h).to_window({ref.x, ref.y});
}

class RenderScene : public GlFixture {};

TEST_F(RenderScene, EveryUnitLevelIsDrawnOnTheGroundWithItsTeamRing) {
    TestWorld w([](Engine& e) {
        camera(e).set_local_position({0, 9, 9.5f});
        look(e, "ground", scenes::Shape::ground, kGrass, {0, 0, 0}).get<Look>()->size = {40, 1, 40};
        for (int lv = 1; lv <= 10; ++lv) {
            // Levels 1 to 10 stand one unit apart, from x -4.5 to 4.5.
            const float x = -4.5f + 1.0f * static_cast<float>(lv - 1);
            look(e, "melee", scenes::Shape::melee_unit, {0.25f, 0.5f, 0.95f, 1}, {x, 0, 1.6f}, lv)
                .set_euler_angles({0, 180, 0});
            if (lv <= 9)
                look(e, "archer", scenes::Shape::archer_unit, {0.25f, 0.7f, 0.4f, 1}, {x + 0.5f, 0, 3.6f}, lv)
                    .set_euler_angles({0, 180, 0});
            look(e, "enemy", scenes::Shape::melee_unit, {0.45f, 0.30f, 0.30f, 1}, {x, 0, -1.2f}, lv, true)
                .set_euler_angles({0, 180, 0});
        }
    });
    Shot s = render(*w.engine, 540, 960);
    s.save_if_asked("units");
    EXPECT_GT(s.distinct_colors(), 200) << "a lit scene has many shades";
    // The wide tolerance of 40 takes in the shades that lighting gives the grass.
    EXPECT_GT(s.count({117, 178, 92}, 40, 0, 0, 540, 960), 540 * 960 / 4) << "the ground fills much of the view";
    // Player rings are blue, enemy rings red, around their feet.
    const glm::vec2 p = window_point(*w.engine, {-0.5f, 0, 1.6f}, 540, 960);
    // Level 5 stands at x -0.5, as -4.5 + 4 shows, in the player's row at z 1.6 and in the
    // enemies' at z -1.2.
    const glm::vec2 q = window_point(*w.engine, {-0.5f, 0, -1.2f}, 540, 960);
    EXPECT_GT(s.count({51, 140, 255}, 60, int(p.x) - 25, int(p.y) - 25, int(p.x) + 25, int(p.y) + 25), 3);
    EXPECT_GT(s.count({230, 51, 46}, 60, int(q.x) - 25, int(q.y) - 25, int(q.x) + 25, int(q.y) + 25), 3);
    // The same square that must hold enemy red may hold no player blue, so a ring in the wrong
    // team's colour fails.
    EXPECT_EQ(s.count({51, 140, 255}, 60, int(q.x) - 25, int(q.y) - 25, int(q.x) + 25, int(q.y) + 25), 0);
}

// The highest and lowest points of a look's opaque parts (part centres), in world units.
struct Extent {
    // Both start beyond any real height, the wrong way round, so the first part measured replaces
    // both.
    float top = -1e9f, bottom = 1e9f;
};
// A part's height is read from the translation of its matrix, which ignores its size. The results
// therefore suit comparing one pose or level with another, not measuring the true outline.
Extent extent_of(const Look& l) {
    std::vector<render::Part> opaque, translucent;
    render::build_look(l, glm::mat4(1.0f), 0.0f, opaque, translucent);
    Extent e;
    for (const auto& p : opaque) {
        if (p.primitive == render::Primitive::ring) continue;  // the team ring stays on the ground
        e.top = std::max(e.top, p.model[3].y);
        e.bottom = std::min(e.bottom, p.model[3].y);
    }
    return e;
}

TEST(RenderFigure, PosesReadAsTheirState) {
    for (auto shape : {scenes::Shape::melee_unit, scenes::Shape::archer_unit}) {
        Look l(shape, {0.3f, 0.5f, 0.9f, 1});
        l.level = 4;
        // The same look without a pose gives the heights that the dead and cheering ones are
        // compared with.
        const Extent idle = extent_of(l);
        l.pose = "die";
        l.pose_time = 1.0f;
        EXPECT_LT(extent_of(l).top, idle.top * 0.5f) << "a dead unit lies on the ground";
        l.pose = "win";
        l.pose_time = 0.3f;  // mid-jump
        EXPECT_GT(extent_of(l).bottom, idle.bottom + 0.15f) << "a cheering unit jumps";
    }
    // The two events lie at 0.2 and 0.6 of a cycle 1 s long, so times given to this helper can be
    // read as fractions of the cycle.
    auto posed = [](const char* state, float t) {
        Look l;
        l.pose = state;
        l.pose_time = t;
        l.pose_length = 1.0f;
        l.pose_events = {0.2f, 0.6f};
        return l;
    };
    // The second argument tells pose_for whether the unit is an archer. The two times are 0.3 of a
    // cycle apart, far enough for the legs to have swung more than 20 degrees.
    const render::Pose run_a = render::pose_for(posed("run", 0.1f), false);
    const render::Pose run_b = render::pose_for(posed("run", 0.4f), false);
    EXPECT_GT(std::abs(run_a.legs - run_b.legs), 20.0f) << "running swings the legs";
    float lowest = 1e9f, highest = -1e9f;
    // Sampling the cycle every 0.02 finds the arm's full swing without fixing the moments at which
    // it is highest and lowest.
    for (float t = 0; t < 1.0f; t += 0.02f) {
        const float a = render::pose_for(posed("hit", t), false).arm_right;
        lowest = std::min(lowest, a);
        highest = std::max(highest, a);
    }
    EXPECT_GT(highest - lowest, 100.0f) << "a strike raises the sword arm and brings it down";
    bool drawn = false, released = false;
    for (float t = 0; t < 1.0f; t += 0.02f) {
        const render::Pose p = render::pose_for(posed("hit", t), true);
        // The flags gather over the whole cycle: some sample must have the arrow on the string at
        // more than 0.9 of full draw, and some sample must have no arrow on it.
        drawn |= p.nocked && p.draw > 0.9f;
        released |= !p.nocked;
    }
    EXPECT_TRUE(drawn && released) << "an archer draws with an arrow on the string, then looses it";
}

TEST(RenderFigure, ADeadUnitLiesAcrossTheViewWhicheverWayItFaced) {
    // The camera looks along -z: a body lying along z reads as standing.
    for (auto shape : {scenes::Shape::melee_unit, scenes::Shape::archer_unit}) {
        for (float yaw : {0.0f, 30.0f, 90.0f, 180.0f, 270.0f}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << (shape == scenes::Shape::archer_unit ? " archer" : " melee"));
            Look l(shape, {0.3f, 0.5f, 0.9f, 1});
            l.level = 3;
            l.pose = "die";
            l.pose_time = 1.0f;
            std::vector<render::Part> opaque, translucent;
            // The yaw is only in the model matrix, so build_look has to work out the facing from
            // that and cancel it for a dead unit.
            render::build_look(l, glm::rotate(glm::mat4(1.0f), glm::radians(yaw), glm::vec3(0, 1, 0)), 0.0f, opaque,
                               translucent);
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (const auto& p : opaque) {
                if (p.primitive == render::Primitive::ring) continue;
                lo = glm::min(lo, glm::vec3(p.model[3]));
                hi = glm::max(hi, glm::vec3(p.model[3]));
            }
            EXPECT_LT(hi.y, 0.5f) << "lies on the ground";
            // Part centres must spread over twice as far in x as in z. A body turned along with
            // its yaw would pass at some angles and fail at others 90 degrees away, which is why
            // several are tried.
            EXPECT_GT(hi.x - lo.x, 2.0f * (hi.z - lo.z)) << "across the view";
        }
    }
}

TEST(RenderFigure, AUnitStandingJustBelowTheGroundIsDrawnOnIt) {
    // Enemy heights under their group put some figures a few hundredths
    // below the ground: their ring and shadow would be hidden under it.
    for (float y : {-0.05f, -0.04f, 0.0f, 0.3f}) {
        Look l(scenes::Shape::melee_unit, {0.3f, 0.5f, 0.9f, 1});
        l.level = 3;
        l.enemy = true;
        std::vector<render::Part> opaque, translucent;
        render::build_look(l, glm::translate(glm::mat4(1.0f), {1.0f, y, 2.0f}), 0.0f, opaque, translucent);
        int rings = 0;
        for (const auto& p : opaque)
            if (p.primitive == render::Primitive::ring) {
                ++rings;
                // A sunken unit's ring must come above 0, the ground, but one standing at 0.3 must
                // keep its own height: the lift may only raise things, never pull them down.
                EXPECT_GT(p.model[3].y, std::max(y, 0.0f)) << "the ring lies on top, at " << y;
            }
        EXPECT_EQ(rings, 1);
        // front() on an empty vector is undefined, so the test must stop here if there is no
        // shadow.
        ASSERT_FALSE(translucent.empty());
        EXPECT_GT(translucent.front().model[3].y, 0.0f) << "and the shadow, at " << y;
    }
}

TEST(RenderFigure, EveryLevelOfEachKindLooksDifferent) {
    // Swordsmen have ten levels and archers nine, so the loops take their limit from the pair.
    for (auto [shape, levels] : {std::pair{scenes::Shape::melee_unit, 10}, std::pair{scenes::Shape::archer_unit, 9}}) {
        std::vector<std::pair<std::size_t, float>> seen;
        for (int lv = 1; lv <= levels; ++lv) {
            Look l(shape, {0.3f, 0.5f, 0.9f, 1});
            l.level = lv;
            std::vector<render::Part> opaque, translucent;
            render::build_look(l, glm::mat4(1.0f), 0.0f, opaque, translucent);
            // Keeps the number of opaque parts, as a measure of gear, and the highest part centre,
            // as a measure of height.
            seen.emplace_back(opaque.size(), extent_of(l).top);
        }
        for (int a = 0; a < levels; ++a) {
            // The last level has no successor and is compared with itself, which keeps the index
            // inside the vector. The 1e-4 lets neighbours be equally tall despite rounding.
            EXPECT_GT(seen[a + 1 < levels ? a + 1 : a].second, seen[a].second - 1e-4f) << "taller or equal with level";
            for (int b = a + 1; b < levels; ++b) {
                const glm::vec4 ca = render::level_color(a + 1), cb = render::level_color(b + 1);
                // Levels start at 1 and the indices at 0, hence the + 1. Each pair is compared,
                // not just neighbours, as any two badges can stand side by side.
                EXPECT_GT(glm::length(ca - cb), 0.2f) << "badge colours of levels " << a + 1 << " and " << b + 1;
            }
        }
        EXPECT_GT(seen.back().first, seen.front().first + 5) << "gear grows with level";
    }
}

TEST(RenderFigure, EnemiesWearTheirOwnColours) {
    // The copy is made before the side and level are set, so the two looks differ in `enemy`
    // alone.
    Look mine(scenes::Shape::melee_unit, {0.3f, 0.5f, 0.9f, 1}), theirs = mine;
    theirs.enemy = true;
    mine.level = theirs.level = 6;
    std::vector<render::Part> a, b, t;
    // Both calls hand their translucent parts to `t`, which isn't examined; only the opaque parts
    // are compared.
    render::build_look(mine, glm::mat4(1.0f), 0, a, t);
    render::build_look(theirs, glm::mat4(1.0f), 0, b, t);
    // Parts are paired by index below, which needs equal counts.
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    // The comparison adds 1 for each part whose colour moved by more than 0.1, and more than a
    // third of them must have.
    for (std::size_t i = 0; i < a.size(); ++i) differ += glm::length(a[i].color - b[i].color) > 0.1f;
    EXPECT_GT(differ, static_cast<int>(a.size()) / 3) << "skin, gear and trims change side";
}

TEST_F(RenderScene, PosedUnitsAndEffects) {
    TestWorld w([](Engine& e) {
        camera(e).set_local_position({0, 5, 8});
        e.main_camera()->object().set_euler_angles({-30, 0, 0});
        look(e, "ground", scenes::Shape::ground, kGrass, {0, 0, 0}).get<Look>()->size = {40, 1, 40};
        const char* poses[] = {"idle", "run", "hit", "die", "win"};
        for (int i = 0; i < 5; ++i) {
            auto& o = look(e, poses[i], scenes::Shape::melee_unit, {0.25f, 0.5f, 0.95f, 1},
                           {-1.8f + 0.9f * static_cast<float>(i), 0, 1.2f}, 5);
            o.set_euler_angles({0, 140, 0});
            o.get<Look>()->pose = poses[i];
            // Each pose is shown at a telling moment: the sword strike at 0.6, the jump at 0.3,
            // and the others at 1.0, when a dead unit is already down. The archer below uses 0.4
            // for its shot.
            o.get<Look>()->pose_time = i == 2 ? 0.6f : i == 4 ? 0.3f : 1.0f;
            auto& a = look(e, poses[i], scenes::Shape::archer_unit, {0.25f, 0.7f, 0.4f, 1},
                           {-1.8f + 0.9f * static_cast<float>(i), 0, -0.6f}, 5);
            a.set_euler_angles({0, 120, 0});
            a.get<Look>()->pose = poses[i];
            a.get<Look>()->pose_time = i == 2 ? 0.4f : i == 4 ? 0.3f : 1.0f;
        }
        auto& arrow = look(e, "arrow", scenes::Shape::arrow, {0.55f, 0.36f, 0.2f, 1}, {0, 1, 2.2f});
        arrow.set_euler_angles({0, 90, 0});
        Object& fx = e.create("fx");
        fx.set_local_position({-1.0f, 0, 2.8f});
        fx.add<ParticleEffect>(ParticleEffect::Kind::sparkle, Color{1, 0.85f, 0.3f, 1}, 1.0f);
        Object& ring = e.create("ring");
        ring.set_local_position({1.0f, 0, 2.8f});
        ring.add<ParticleEffect>(ParticleEffect::Kind::ring, Color{0.4f, 0.8f, 1, 1}, 1.0f);
    });
    w.engine->step();
    for (auto* fx : w.engine->find_components<ParticleEffect>()) fx->play();
    // TestWorld runs its engine at 60 steps a second, so 20 steps are a third of a second.
    for (int i = 0; i < 20; ++i) w.engine->step();
    Shot s = render(*w.engine, 540, 960);
    s.save_if_asked("poses");
    // Aimed 0.8 above the effect's own position, since the burst is looked for over the ground
    // rather than at its foot.
    const glm::vec2 sparkle = window_point(*w.engine, {-1.0f, 0.8f, 2.8f}, 540, 960);
    EXPECT_GT(s.count({255, 230, 120}, 50, int(sparkle.x) - 80, int(sparkle.y) - 80, int(sparkle.x) + 80,
                      int(sparkle.y) + 80),
              10)
        << "the sparkle burst shows around its effect a third of a second after play";
}

// Opaque screen UI (an open panel) hides the units wholly behind it: they are
// left out of the 3D pass, their badges with them; a unit the panel only
// partly covers, and a held unit, are kept.
TEST(RenderSceneCover, UnitsWhollyBehindOpaqueUiAreLeftOut) {
    constexpr int kW = 540, kH = 960;
    struct Case {
        const char* what;
        // Zero makes an empty cover. 12 makes a square of 24 pixels, smaller than the unit, and
        // 320 one of 640, wider than the whole 540-pixel window.
        float half_px;  // half the side of a square cover round the unit's middle
        bool held;
        bool kept;
    };
    const Case cases[] = {{"no cover", 0, false, true},
                          {"a cover far larger than the unit", 320, false, false},
                          {"a cover over the unit's middle only", 12, false, true},
                          {"a held unit under a large cover", 320, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w([&](Engine& e) {
            camera(e);
            look(e, "ground", scenes::Shape::ground, kGrass, {0, 0, 0}).get<Look>()->size = {40, 1, 40};
            look(e, "covered", scenes::Shape::melee_unit, {0.25f, 0.5f, 0.95f, 1}, {0, 0, 0}, 5)
                .get<Look>()->held = c.held;
            // This unit stands 14 units to the side, outside even the largest cover, so its badge
            // is expected in each case.
            look(e, "beside", scenes::Shape::archer_unit, {0.25f, 0.7f, 0.4f, 1}, {14, 0, 0}, 3);
        });
        w.engine->step();
        const Camera& cam = *w.engine->main_camera();
        // The cover is in window pixels, so the matrix must include the viewport's fit; with
        // projection and view alone, units would be matched against the wrong pixels wherever
        // there are bars.
        const glm::mat4 view_proj = Viewport::fit(kW, kH).fit_clip() * cam.projection() * cam.view();
        // Aims 0.6 above the unit's feet, about the middle of its body, so that the small square
        // falls on the figure and not on the ground in front.
        const glm::vec2 middle = window_point(*w.engine, {0, 0.6f, 0}, kW, kH);
        const float y = static_cast<float>(kH) - middle.y;  // the cover counts rows from the bottom
        const render::SceneRenderer::Cover cover{middle.x - c.half_px, y - c.half_px, middle.x + c.half_px,
                                                 y + c.half_px, kW, kH};
        render::SceneRenderer scene;
        // Only gathers parts and badges and draws nothing, so this test does without the GL
        // fixture.
        scene.collect(*w.engine, view_proj, cover);
        std::vector<std::string> badges;
        for (const render::Badge& b : scene.badges()) badges.push_back(b.unit->name());
        const bool kept = std::find(badges.begin(), badges.end(), "covered") != badges.end();
        EXPECT_EQ(kept, c.kept);
        EXPECT_NE(std::find(badges.begin(), badges.end(), "beside"), badges.end()) << "the unit beside is drawn";
        render::SceneRenderer uncovered;
        uncovered.collect(*w.engine);
        // Collecting without a cover gives the full number of parts. The covered run must have
        // fewer exactly when the unit was dropped, so a unit can't lose its badge and still have
        // its body drawn, or the reverse.
        EXPECT_EQ(scene.opaque().size() < uncovered.opaque().size(), !c.kept) << "its parts go with its badge";
    }
}

}  // namespace

// The three drop looks drawn on board cells: each reads as its own colour.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "gl_fixture.hpp"
#include "runtime/camera.hpp"
#include "runtime/look.hpp"
#include "runtime/viewport.hpp"
#include "scenes/shapes.hpp"

using namespace platform;
using render_test::GlFixture;
using render_test::Rgb;
using render_test::Shot;
using render_test::TestWorld;

namespace {

class RenderDropCues : public GlFixture {};

// A camera at `eye` looking at the middle of a field of grass.
void camera_over_grass(Engine& e, glm::vec3 eye) {
    Object& cam = e.create("Main Camera");
    cam.add<Camera>();
    cam.set_local_position(eye);
    cam.look_at({0, 0, 0});
    e.create("ground").add<Look>(scenes::Shape::ground, Color{0.42f, 0.66f, 0.34f, 1}, glm::vec3(30, 0, 30));
}

TEST_F(RenderDropCues, MoveMergeAndNoAreTellApartOnTheirCells) {
    const scenes::Shape shapes[] = {scenes::Shape::cell_highlight, scenes::Shape::cell_merge, scenes::Shape::cell_refuse};
    const Color colors[] = {{1.0f, 0.92f, 0.35f, 0.75f}, {1.0f, 0.92f, 0.35f, 0.75f}, {0.92f, 0.16f, 0.14f, 1}};
    TestWorld w([&](Engine& e) {
        camera_over_grass(e, {0, 9, 7});
        for (int i = 0; i < 3; ++i) {
            Object& o = e.create("cue");
            o.set_local_position({-2.0f + 2.0f * static_cast<float>(i), 0.06f, 0});
            o.add<Look>(shapes[i], colors[i], glm::vec3(1.7f, 0.05f, 1.7f));
        }
    });
    w.engine->step();
    Shot s = render(*w.engine, 540, 960);
    s.save_if_asked("drop_cues");
    struct Expect {
        const char* name;
        Rgb own;
        Rgb other;
    } cells[] = {{"move: pale blue-white brackets", {204, 237, 255}, {235, 51, 41}},
                 {"merge: a gold frame", {255, 210, 45}, {204, 237, 255}},
                 {"no: a red cross", {235, 41, 36}, {255, 210, 45}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cells[i].name);
        const glm::vec3 ref = w.engine->main_camera()->world_to_screen_point({-2.0f + 2.0f * i, 0.1f, 0});
        const glm::vec2 p = Viewport::fit(540, 960).to_window({ref.x, ref.y});
        const int x0 = int(p.x) - 70, y0 = int(p.y) - 60, x1 = int(p.x) + 70, y1 = int(p.y) + 60;
        EXPECT_GT(s.count(cells[i].own, 30, x0, y0, x1, y1), 150);
        EXPECT_LT(s.count(cells[i].other, 30, x0, y0, x1, y1), 20);
    }
}

// The move cue's ring is cut round from a square per pixel: solid all round
// its band, open in the middle and at the square's corners.
TEST_F(RenderDropCues, TheMoveRingIsRoundWithAnOpenMiddle) {
    constexpr float kSide = 3.0f;  // the cell, world units
    TestWorld w([&](Engine& e) {
        camera_over_grass(e, {0, 8, 1});
        Object& o = e.create("cue");
        o.set_local_position({0, 0.06f, 0});
        o.add<Look>(scenes::Shape::cell_highlight, Color{1.0f, 0.92f, 0.35f, 0.75f}, glm::vec3(kSide, 0.05f, kSide));
    });
    w.engine->step();
    Shot s = render(*w.engine, 540, 960);
    s.save_if_asked("move_ring");
    const Rgb ring{204, 237, 255};
    auto solid_at = [&](float radius, float degrees) {
        const float a = glm::radians(degrees);
        const glm::vec3 ref = w.engine->main_camera()->world_to_screen_point(
            {radius * kSide * std::cos(a), 0.16f, radius * kSide * std::sin(a)});
        const glm::vec2 p = Viewport::fit(540, 960).to_window({ref.x, ref.y});
        return s.count(ring, 30, int(p.x) - 1, int(p.y) - 1, int(p.x) + 2, int(p.y) + 2);
    };
    // The ring's outer radius pulses between 0.26 and 0.29 of the cell, its
    // band the outer fifth: 0.246 is inside the band at every beat.
    for (const float degrees : {0.0f, 45.0f, 90.0f, 135.0f, 200.0f, 315.0f}) {
        SCOPED_TRACE(degrees);
        EXPECT_GE(solid_at(0.246f, degrees), 5) << "the band is solid all round";
    }
    EXPECT_EQ(solid_at(0.0f, 0.0f), 0) << "the middle is open";
    EXPECT_EQ(solid_at(0.12f, 60.0f), 0) << "inside the band is open";
    EXPECT_EQ(solid_at(0.34f, 45.0f), 0) << "the square's corner is cut away";
}

}  // namespace

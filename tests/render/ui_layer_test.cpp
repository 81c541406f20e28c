// The cached layer of the screen UI: which run of drawings it stands for from
// frame to frame, and that a frame drawn through it looks like one drawn live.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gl_fixture.hpp"
#include "render/ui_layer.hpp"
#include "runtime/camera.hpp"
#include "runtime/look.hpp"
#include "scenes/shapes.hpp"

using namespace platform;
using render::UiLayer;
using render_test::GlFixture;
using render_test::Shot;
using render_test::TestWorld;

namespace {

using Signatures = std::vector<std::uint64_t>;

// `n` drawings numbered from `from`.
Signatures run(std::uint64_t from, std::size_t n) {
    Signatures s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(from + i);
    return s;
}
Signatures operator+(Signatures a, const Signatures& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
struct Frame {
    Signatures drawings;
    int width = 100;
    int times = 1;  // planned this many times in a row; the last one is checked
    UiLayer::Plan expected;
};

struct PlanCase {
    const char* what;
    std::vector<Frame> frames;
};

TEST(RenderUiLayerPlan, TheRunOfDrawingsThatStaysTheSameIsKept) {
    const Signatures screen = run(100, 20), changed = run(100, 3) + run(900, 1) + run(104, 16);
    const Signatures panel = run(500, 30), advert = run(100, 20);
    const PlanCase cases[] = {
        {"a still screen: live, then drawn into the layer, then drawn from it",
         {{screen, 100, 1, {0, 0, false}}, {screen, 100, 1, {0, 20, true}}, {screen, 100, 1, {0, 20, false}}}},
        {"a change inside: the longest part unchanged since the last frame becomes the layer",
         {{screen, 100, 1, {}}, {screen, 100, 1, {0, 20, true}}, {changed, 100, 1, {4, 20, true}},
          {changed, 100, 1, {4, 20, false}}}},
        {"something new in front: the layer is found counting from the end",
         {{screen, 100, 1, {}}, {screen, 100, 1, {0, 20, true}}, {run(1, 1) + screen, 100, 1, {1, 21, false}}}},
        {"a run shorter than is worth a layer stays live",
         {{run(100, 5), 100, 1, {}}, {run(100, 5), 100, 1, {}}}},
        {"a new window size draws the layer anew",
         {{screen, 100, 1, {}}, {screen, 100, 1, {0, 20, true}}, {screen, 200, 1, {0, 20, true}}}},
        {"a panel opening over the layer's drawings replaces them at once",
         {{screen, 100, 1, {}}, {screen, 100, 1, {0, 20, true}}, {screen + panel, 100, 1, {0, 20, false}},
          {screen + panel, 100, 1, {0, 50, true}}, {screen + panel, 100, 1, {0, 50, false}}}},
        {"a countdown after the layer's drawings stays live through its seconds",
         {{advert + run(1, 2), 100, 1, {}}, {advert + run(1, 2), 100, 1, {0, 22, true}},
          {advert + run(3, 2), 100, 1, {0, 20, true}}, {advert + run(3, 2), 100, 60, {0, 20, false}},
          {advert + run(5, 2), 100, 1, {0, 20, false}}, {advert + run(5, 2), 100, 60, {0, 20, false}}}},
        {"what stays long enough joins the layer",
         {{advert + run(1, 2), 100, 1, {}}, {advert + run(1, 2), 100, 1, {0, 22, true}},
          {advert + run(3, 2), 100, 1, {0, 20, true}}, {advert + run(3, 2), 100, 200, {0, 22, false}}}},
    };
    for (const PlanCase& c : cases) {
        UiLayer layer;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            const Frame& frame = c.frames[f];
            UiLayer::Plan p;
            for (int i = 0; i < frame.times; ++i) p = layer.plan(frame.drawings, frame.width, 100);
            EXPECT_EQ(p.first, frame.expected.first) << c.what << ", frame " << f;
            EXPECT_EQ(p.last, frame.expected.last) << c.what << ", frame " << f;
            EXPECT_EQ(p.build, frame.expected.build) << c.what << ", frame " << f;
        }
    }
}

// The largest difference of any channel between two shots of the same size.
int largest_difference(const Shot& a, const Shot& b) {
    int most = 0;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
        most = std::max(most, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return most;
}

class RenderUiLayer : public GlFixture {};

// A backdrop, over it a translucent rounded panel (a button) with a label, a
// half-filled bar, an opaque square and a pale one over both: every kind of
// drawing the layer holds.
void build_screen(Engine& e, Color backdrop) {
    Object& bg = e.create("bg");
    bg.add<UiRect>(Rect{0, 0, 1080, 1920});
    bg.add<Image>().color = backdrop;
    Object& panel = e.create("panel");
    panel.add<UiRect>(Rect{100, 300, 880, 1200});
    auto& img = panel.add<Image>();
    img.color = {0.9f, 0.3f, 0.2f, 0.6f};
    img.corner_radius = 80;
    panel.add<Button>();
    Object& label = e.create("label", &panel);
    label.add<UiRect>(Rect{0, 100, 880, 200});
    label.add<Text>("CACHED 123", 90).color = {1, 1, 1, 1};
    Object& bar = e.create("bar", &panel);
    bar.add<UiRect>(Rect{80, 600, 720, 80});
    auto& fill = bar.add<Image>();
    fill.color = {0.2f, 0.9f, 0.3f, 0.8f};
    fill.corner_radius = 40;
    fill.fill_amount = 0.5f;
    Object& tag = e.create("tag", &panel);
    tag.add<UiRect>(Rect{500, 800, 300, 300});
    tag.add<Image>().color = {0.3f, 0.3f, 0.9f, 1};
    Object& pale = e.create("pale", &panel);
    pale.add<UiRect>(Rect{400, 900, 300, 300});
    pale.add<Image>().color = {1, 1, 1, 0.25f};
}

TEST_F(RenderUiLayer, FramesDrawnFromTheLayerLookLikeFramesDrawnLive) {
    TestWorld blue([](Engine& e) { build_screen(e, {0.1f, 0.2f, 0.8f, 1}); });
    TestWorld green([](Engine& e) { build_screen(e, {0.2f, 0.7f, 0.3f, 1}); });
    TestWorld empty([](Engine&) {});
    constexpr int kW = 540, kH = 960;

    (void)render(*empty.engine, kW, kH);  // nothing the next frame draws was drawn before it: it is live
    const Shot green_live = render(*green.engine, kW, kH);
    (void)render(*empty.engine, kW, kH);
    const Shot blue_live = render(*blue.engine, kW, kH);
    const Shot blue_built = render(*blue.engine, kW, kH);   // drawn into the layer
    const Shot blue_cached = render(*blue.engine, kW, kH);  // drawn from it
    EXPECT_LE(largest_difference(blue_built, blue_live), 2);
    EXPECT_LE(largest_difference(blue_cached, blue_live), 2);
    blue_cached.save_if_asked("ui_layer_cached");

    // The backdrop changes under the panel: the panel comes from the layer,
    // laid over the new backdrop.
    const Shot green_over = render(*green.engine, kW, kH);
    const Shot green_over_again = render(*green.engine, kW, kH);
    EXPECT_LE(largest_difference(green_over, green_live), 2);
    EXPECT_LE(largest_difference(green_over_again, green_live), 2);

    // Pressing the panel changes it at once, and letting go brings it back.
    render::FrameOptions held;
    held.pressed_control = 0;
    const Shot pressed = render(*green.engine, kW, kH, held);
    EXPECT_LT(pressed.at(270, 350).r, green_live.at(270, 350).r - 20) << "darker while held";
    (void)render(*green.engine, kW, kH);
    const Shot released = render(*green.engine, kW, kH);
    EXPECT_LE(largest_difference(released, green_live), 2);
}

// Units on the ground with health bars, under a dimmed screen with a panel
// over the middle units; `panel_alpha` 1 makes the panel opaque.
void scene_under_panel(Engine& e, float panel_alpha) {
    Object& cam = e.create("Main Camera");
    cam.add<Camera>();
    cam.set_local_position({0, 11, 9});
    cam.set_euler_angles({-50, 0, 0});
    Object& ground = e.create("ground");
    ground.add<Look>(scenes::Shape::ground, Color{0.46f, 0.70f, 0.36f, 1}).size = {40, 1, 40};
    for (int i = 0; i < 7; ++i) {
        Object& unit = e.create("unit");
        unit.add<Look>(scenes::Shape::melee_unit, Color{0.25f, 0.5f, 0.95f, 1}).level = 1 + i;
        unit.set_local_position({-3.0f + static_cast<float>(i), 0, 0});
        Object& bar = e.create("bar");
        bar.add<WorldCanvas>().pixels_per_unit = 100;
        bar.set_local_position({-3.0f + static_cast<float>(i), 2, 0});
        bar.add<UiRect>(Rect{-40, -8, 80, 16});
        bar.add<Image>().color = {0.2f, 0.9f, 0.2f, 1};
    }
    Object& dim = e.create("dim");
    dim.add<UiRect>(Rect{0, 0, 1080, 1920});
    dim.add<Image>().color = {0, 0, 0, 0.5f};
    Object& panel = e.create("panel");
    panel.add<UiRect>(Rect{300, 500, 480, 900});  // over the middle units, not the outer ones
    panel.add<Image>().color = {0.15f, 0.17f, 0.3f, panel_alpha};
    Object& title = e.create("title", &panel);
    title.add<UiRect>(Rect{0, 40, 480, 120});
    title.add<Text>("UNITS", 80).color = {1, 0.8f, 0.2f, 1};
    for (int i = 0; i < 6; ++i) {
        Object& slot = e.create("slot", &panel);
        slot.add<UiRect>(Rect{40.0f + 140.0f * static_cast<float>(i % 3), 200.0f + 200.0f * static_cast<float>(i / 3), 120, 160});
        auto& look = slot.add<Image>();
        look.color = {0.3f, 0.5f, 0.9f, 1};
        look.corner_radius = 20;
    }
}

// Under an opaque panel the 3D scene and the world UI are not drawn; around
// it they are, as under a panel a hair short of opaque, in a frame drawn live
// as in frames drawn through the layer.
TEST_F(RenderUiLayer, TheSceneAroundAnOpaquePanelIsDrawnAsUnderOneThatShowsIt) {
    TestWorld opaque([](Engine& e) { scene_under_panel(e, 1.0f); });
    TestWorld almost([](Engine& e) { scene_under_panel(e, 0.999f); });
    TestWorld empty([](Engine&) {});
    constexpr int kW = 540, kH = 960;
    (void)render(*empty.engine, kW, kH);
    const Shot reference = render(*almost.engine, kW, kH);
    (void)render(*empty.engine, kW, kH);
    const Shot live = render(*opaque.engine, kW, kH);
    const Shot built = render(*opaque.engine, kW, kH);
    const Shot cached = render(*opaque.engine, kW, kH);
    cached.save_if_asked("ui_layer_over_scene");
    EXPECT_GT(reference.distinct_colors(), 50) << "the scene is drawn around the panel";
    for (const Shot* s : {&live, &built, &cached}) EXPECT_LE(largest_difference(*s, reference), 2);
}

}  // namespace

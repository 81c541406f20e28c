// The UI gathered for drawing and clicking, the pointer's routing, the window
// fit and the frame pacing: no GL needed.
#include <gtest/gtest.h>

#include "gl_fixture.hpp"
#include "render/frame_pacer.hpp"
#include "runtime/hit_test.hpp"
#include "runtime/pointer_router.hpp"
#include "runtime/ui_scene.hpp"
#include "runtime/viewport.hpp"

using namespace platform;
using render_test::TestWorld;

namespace {

// Adds a child of parent, or a root object when parent is null. The rect is relative to the
// parent's, and passing false for image leaves an object that has a place but no picture.
Object& box(Engine& e, Object* parent, const char* name, Rect r, bool image = true) {
    Object& o = e.create(name, parent);
    o.add<UiRect>(r);
    if (image) o.add<Image>().color = {0.2f, 0.3f, 0.4f, 1};
    return o;
}

// The click handler keeps a reference to the caller's counter, so the counter has to outlive the
// engine that owns the button.
Button& button(Engine& e, Object* parent, const char* name, Rect r, int& clicks) {
    Object& o = box(e, parent, name, r);
    auto& b = o.add<Button>();
    b.on_click = [&clicks] { ++clicks; };
    // The caption starts at 0,0 because child rects count from the button's corner; it is the
    // button's first child, which is how the next line finds it to add the text.
    e.create(std::string(name) + "_caption", &o).add<UiRect>(Rect{0, 0, r.w, r.h});
    o.child(0)->add<Text>("OK", 40);
    return b;
}

TEST(RenderHitTest, TopmostDrawingDecides) {
    using platform::HitBox;
    // Boxes are listed in drawing order, each with the index of its control or -1 for none. A box
    // with -1 still covers what lies beneath it.
    const std::vector<platform::HitBox> boxes = {
        {{0, 0, 1080, 1920}, -1},   // a backdrop
        {{100, 100, 200, 100}, 0},  // a button
        {{120, 120, 50, 50}, 0},    // its caption
        {{250, 100, 200, 100}, 1},  // a second button overlapping the first
        {{400, 150, 100, 100}, -1}, // a panel over the second
    };
    // The point 420,160 lies in the second button and in the panel drawn later, so the answer is
    // -1. At 299.9,100 both buttons contain the point and the later one wins; the top edge at y
    // 100 belongs to the box, while 99.5 falls through to the backdrop. A point outside every box
    // also gives -1.
    struct Case {
        glm::vec2 p;
        int control;
    } cases[] = {{{110, 110}, 0}, {{130, 130}, 0}, {{260, 150}, 1}, {{420, 160}, -1}, {{10, 10}, -1},
                 {{300, 99.5f}, -1}, {{299.9f, 100}, 1}, {{2000, 10}, -1}};
    for (const Case& c : cases) EXPECT_EQ(platform::hit_test(boxes, c.p), c.control) << c.p.x << "," << c.p.y;
}

// An overlay's button goes to the first preferred spot that no control
// touches; edges that only meet do not count as overlapping.
TEST(RenderHitTest, ClearSpotAvoidsEveryControl) {
    // Listed in order of preference. The last one is also the fallback when all are taken, so it
    // should be the spot where an overlap hurts least.
    const std::vector<Rect> spots = {{900, 0, 100, 100}, {0, 0, 100, 100}, {0, 1800, 100, 100}};
    struct Case {
        const char* name;
        std::vector<Rect> controls;
        int expected;  // index into spots
    } cases[] = {
        {"nothing in the way", {}, 0},
        {"top right taken", {{950, 50, 100, 100}}, 1},
        {"both top corners taken", {{950, 50, 100, 100}, {50, 50, 10, 10}}, 2},
        {"a control that only meets the spot's edge", {{1000, 0, 80, 80}}, 0},
        {"every spot taken: the last", {{0, 0, 1080, 1920}}, 2},
    };
    for (const Case& c : cases) {
        const Rect r = clear_spot(spots, c.controls);
        // Each spot has its own corner, so comparing x and y is enough to tell which one was
        // chosen.
        EXPECT_EQ(r.x, spots[static_cast<std::size_t>(c.expected)].x) << c.name;
        EXPECT_EQ(r.y, spots[static_cast<std::size_t>(c.expected)].y) << c.name;
    }
}

TEST(RenderUiScene, GathersShownObjectsInHierarchyOrderWithNestedRects) {
    int clicks = 0;
    Object* unit = nullptr;
    TestWorld w([&](Engine& e) {
        Object& root = box(e, nullptr, "root", {10, 20, 500, 500});
        Object& plain = e.create("no_rect", &root);  // passes its parent's origin through
        box(e, &plain, "inner", {5, 5, 50, 50});
        button(e, &root, "btn", {100, 100, 200, 80}, clicks);
        box(e, &root, "hidden", {0, 0, 10, 10}).set_active(false);
        box(e, nullptr, "later_root", {0, 0, 30, 30});
        unit = &e.create("unit");  // at the origin: the canvas's world place is its own
        Object& canvas = e.create("bar_canvas", unit);
        // At 50 pixels to the unit, the 100 pixel wide bar below spans two world units, centred on
        // the canvas's origin.
        canvas.add<WorldCanvas>().pixels_per_unit = 50;
        canvas.set_local_position({1, 2, 3});
        box(e, &canvas, "bar", {-50, -5, 100, 10});
    });
    platform::UiScene ui;
    ui.collect(*w.engine);
    std::vector<std::string> order;
    for (const auto& d : ui.screen) order.push_back(d.kind == platform::UiDraw::label ? "text" : d.image->object().name());
    // The inactive box is absent, the object without a rect draws nothing itself, and the bar is
    // gathered under its canvas instead of the screen list.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "inner", "btn", "text", "later_root"}));
    EXPECT_FLOAT_EQ(ui.screen[1].rect.x, 15);  // 10 + 5
    EXPECT_FLOAT_EQ(ui.screen[1].rect.y, 25);
    ASSERT_EQ(ui.controls.size(), 1u);
    EXPECT_FLOAT_EQ(ui.control_rects[0].x, 110);
    EXPECT_EQ(ui.screen[3].control, 0) << "a caption belongs to its button";
    ASSERT_EQ(ui.canvases.size(), 1u);
    ASSERT_EQ(ui.canvases[0].items.size(), 1u);
    EXPECT_EQ(ui.canvases[0].holder, unit) << "a health bar knows whose it is";
    const glm::vec4 left = ui.canvases[0].to_world * glm::vec4(-50, -5, 0, 1);
    EXPECT_NEAR(left.x, 0.0f, 1e-5f);  // 1 - 50/50
    // The bar's top is at pixel -5, so its height is 2 + 5/50 = 2.1.
    EXPECT_NEAR(left.y, 2.1f, 1e-5f);  // canvas pixels grow downwards
    EXPECT_NEAR(left.z, 3.0f, 1e-5f);
}

// The counters are declared before the world because members are built in order and destroyed in
// reverse: the buttons hold references to them. The first button is control 0 and the second
// control 1.
struct RenderPointer : ::testing::Test {
    int clicks = 0, other = 0;
    TestWorld w{[this](Engine& e) {
        button(e, nullptr, "btn", {100, 100, 200, 100}, clicks);
        button(e, nullptr, "btn2", {100, 400, 200, 100}, other);
    }};
    platform::UiScene ui;
    platform::PointerRouter router;
    Input& input() { return w.engine->input(); }
    void SetUp() override { ui.collect(*w.engine); }
};

TEST_F(RenderPointer, AReleaseOverThePressedControlClicksItOnce) {
    router.down({150, 150}, ui, input());
    EXPECT_EQ(router.pressed(ui), 0) << "drawn pressed while held";
    router.move({160, 160}, ui, input());
    EXPECT_EQ(clicks, 0) << "nothing runs before the release";
    router.up({160, 160}, ui, input());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(router.pressed(ui), -1);
    // The board's pointer state is read after a sample, so this gives a wrongly forwarded press
    // the chance to show up.
    input().sample();
    EXPECT_FALSE(input().pointer_down()) << "a control's press never reaches the board";
}

TEST_F(RenderPointer, ReleasingElsewhereCancelsAndOtherControlsAreNotClicked) {
    router.down({150, 150}, ui, input());
    // This point is inside the second button, so the test also shows that a release does not click
    // a control that was not pressed.
    router.move({150, 450}, ui, input());
    EXPECT_EQ(router.pressed(ui), -1) << "not drawn pressed once the pointer leaves it";
    router.up({150, 450}, ui, input());
    EXPECT_EQ(clicks + other, 0);
}

// Where the press lands decides who gets the whole gesture: 600,900 is outside both buttons, so
// later moves and the release go to the board even over a button.
TEST_F(RenderPointer, PressesOffControlsGoToTheBoardUntilRelease) {
    router.down({600, 900}, ui, input());
    input().sample();
    EXPECT_TRUE(input().pointer_down());
    EXPECT_EQ(input().pointer_position(), glm::vec2(600, 900));
    router.move({150, 150}, ui, input());  // over a control: still the board's drag
    router.up({150, 150}, ui, input());
    input().sample();
    EXPECT_TRUE(input().pointer_up());
    EXPECT_EQ(input().pointer_position(), glm::vec2(150, 150));
    EXPECT_EQ(clicks, 0);
}

TEST_F(RenderPointer, AControlGoneBeforeTheReleaseIsNotTouched) {
    router.down({150, 150}, ui, input());
    w.engine->destroy(*w.engine->find("btn"));
    w.engine->step();
    // After this the second button is the only control left and moves to index 0, so an index
    // remembered from the press would no longer mean the destroyed button.
    ui.collect(*w.engine);
    EXPECT_EQ(router.pressed(ui), -1);
    router.up({150, 150}, ui, input());
    EXPECT_EQ(clicks, 0);
}

TEST_F(RenderPointer, AControlThatIsNotInteractableIsNotDrawnPressedNorClicked) {
    // The scene was gathered in SetUp, before this change, and is not gathered again, so the flag
    // has to be read from the button at the time of the press.
    w.engine->find("btn")->get<Button>()->interactable = false;
    router.down({150, 150}, ui, input());
    EXPECT_EQ(router.pressed(ui), -1);
    router.up({150, 150}, ui, input());
    EXPECT_EQ(clicks, 0);
}

// The scale is the smaller of width/1080 and height/1920, and the spare space is split evenly. For
// 800x800 that is 800/1920, the layout is 450 wide, and (800 - 450)/2 = 175. For 1920x1080 half
// the spare width is 656.25 and the expected offset is the whole pixel 656.
TEST(RenderViewport, FitsTheWholeReferenceLayoutCentred) {
    struct Case {
        int w, h;
        float scale, ox, oy;
    } cases[] = {{540, 960, 0.5f, 0, 0}, {1080, 1920, 1, 0, 0}, {800, 800, 800.0f / 1920, 175, 0},
                 {1080, 3000, 1, 0, 540}, {1920, 1080, 0.5625f, 656, 0},
                 {360, 640, 1.0f / 3, 0, 0},     {2560, 1440, 0.75f, 875, 0}};
    for (const Case& c : cases) {
        const auto v = platform::Viewport::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.offset_x, c.ox) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.offset_y, c.oy) << c.w << "x" << c.h;
        EXPECT_LE(v.offset_x * 2 + 1080 * v.scale, static_cast<float>(c.w) + 0.01f) << "never cut off";
        EXPECT_LE(v.offset_y * 2 + 1920 * v.scale, static_cast<float>(c.h) + 0.01f) << "never cut off";
        const glm::vec2 p = v.to_reference(v.to_window({123, 456}));
        EXPECT_NEAR(p.x, 123, 1e-3f);
        EXPECT_NEAR(p.y, 456, 1e-3f);
        // Reference corners land on the same window pixels through the UI and the 3D mappings.
        for (glm::vec2 ref : {glm::vec2(0, 0), glm::vec2(1080, 1920)}) {
            const glm::vec4 ui = v.screen_projection() * glm::vec4(ref, 0, 1);
            // Turns a reference point into clip coordinates by hand: x 0 to 1080 becomes -1 to 1,
            // and y is flipped because reference y grows downwards.
            const glm::vec4 ndc3d = v.fit_clip() * glm::vec4(ref.x / 540 - 1, 1 - ref.y / 960, 0, 1);
            EXPECT_NEAR(ui.x, ndc3d.x, 1e-4f);
            EXPECT_NEAR(ui.y, ndc3d.y, 1e-4f);
        }
    }
}

// What a panel may show next: its unit sprites, hidden ones too, at their place.
TEST(RenderUiSprites, HiddenPanelsSpritesAreCollectedWhereTheyWouldShow) {
    TestWorld w([](Engine& e) {
        Object& panel = box(e, nullptr, "panel", {100, 200, 800, 1000});
        Object& card = box(e, &panel, "card", {50, 60, 200, 300});
        card.get<Image>()->sprite = "melee_unit";
        box(e, &panel, "plain", {300, 60, 200, 300});
        panel.set_active(false);
        Object& shown = box(e, nullptr, "shown", {0, 0, 100, 100});
        shown.get<Image>()->sprite = "archer_unit";
    });
    std::vector<UiDraw> sprites;
    collect_sprites(*w.engine, sprites);
    // The box named plain sets no sprite and is left out; the card counts although its panel is
    // inactive, at 100 + 50 across and 200 + 60 down.
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].image->sprite, "melee_unit");
    EXPECT_FLOAT_EQ(sprites[0].rect.x, 150);
    EXPECT_FLOAT_EQ(sprites[0].rect.y, 260);
    EXPECT_FLOAT_EQ(sprites[0].rect.w, 200);
    EXPECT_EQ(sprites[1].image->sprite, "archer_unit");
    UiScene ui;
    ui.collect(*w.engine);
    EXPECT_EQ(ui.screen.size(), 1u) << "the hidden panel is still not drawn";
}

TEST(RenderFramePacer, StepsAtTheFixedRateWhateverTheDisplayDoes) {
    render::FramePacer p(1.0 / 60, 6);
    EXPECT_EQ(p.advance(1.0 / 60), 1);
    EXPECT_EQ(p.advance(1.0 / 144), 0) << "a fast display draws frames with no step";
    // 1/144 + 2/144 is about 0.0208 s, more than one step of 0.0167 s; the rest is carried on.
    EXPECT_EQ(p.advance(1.0 / 144 * 2), 1) << "the remainders add up";
    int steps = 0;
    for (int i = 0; i < 300; ++i) steps += p.advance(1.0 / 30);
    EXPECT_NEAR(steps, 600, 1) << "a slow display gets two steps a frame";
    // Five seconds would be 300 steps, but the second constructor argument caps a single advance
    // at 6.
    EXPECT_EQ(p.advance(5.0), 6) << "a stall is not made up for";
    EXPECT_EQ(p.advance(0.0), 0) << "and the backlog is dropped";
    p.advance(1.0 / 120);
    p.reset();
    // Without the reset the two halves of 1/120 would add up to one full step.
    EXPECT_EQ(p.advance(1.0 / 120), 0);
}

// Each wait takes the frame's start and the present time and returns how long to sleep until the
// next frame is due.
TEST(RenderFrameDeadline, HoldsFramesToThePeriodCountingTheWholeFrame) {
    render::FrameDeadline d(0.016);
    EXPECT_NEAR(d.wait(0.0, 0.010), 0.006, 1e-9) << "the frame's own time, swap included, counts";
    // The frame began 0.0005 late, yet the next is still due at 0.032, two periods from the start,
    // so 0.012 is left.
    EXPECT_NEAR(d.wait(0.0165, 0.020), 0.012, 1e-9) << "a wait that overslept is made up in the next one";
    EXPECT_EQ(d.wait(0.032, 0.060), 0.0) << "a late frame: the next starts at once";
    // Due times restart from the late frame's end: 0.060 + 0.016 - 0.065 = 0.011.
    EXPECT_NEAR(d.wait(0.060, 0.065), 0.011, 1e-9) << "and the schedule moves on, no frames rushed";
    d.reset();
    // After a reset the first start given sets the schedule anew, so the old due times have no
    // effect.
    EXPECT_NEAR(d.wait(1.0, 1.001), 0.015, 1e-9);
}

}  // namespace

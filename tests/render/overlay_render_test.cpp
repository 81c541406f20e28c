// Screen UI, world canvases and the window's overlays, rendered in-process.
#include <gtest/gtest.h>

#include "gl_fixture.hpp"
#include "render/frame_stats.hpp"
#include "runtime/camera.hpp"
#include "runtime/look.hpp"

using namespace platform;
using render_test::GlFixture;
using render_test::Shot;
using render_test::TestWorld;

namespace {

class RenderUi : public GlFixture {};

TEST_F(RenderUi, PanelsTextFillAndPicturesLandWhereTheLayoutPutsThem) {
    auto picture = std::make_shared<Picture>();
    picture->width = picture->height = 4;
    // All bytes start at 0, then green and alpha go to 255 in each pixel, which makes a solid
    // green picture.
    picture->rgba.assign(4 * 4 * 4, 0);
    for (std::size_t i = 0; i < picture->rgba.size(); i += 4) picture->rgba[i + 1] = picture->rgba[i + 3] = 255;
    TestWorld w([&](Engine& e) {
        Object& bg = e.create("bg");
        bg.add<UiRect>(Rect{0, 0, 1080, 1920});
        bg.add<Image>().color = {0.1f, 0.1f, 0.2f, 1};
        Object& panel = e.create("panel", &bg);
        // A child's rectangle counts from its parent's corner. `bg` sits at 0, 0, so the panel's
        // numbers are also its place in the layout, while the label's 0, 0 is the panel's corner.
        panel.add<UiRect>(Rect{100, 200, 400, 300});
        auto& img = panel.add<Image>();
        img.color = {0.9f, 0.2f, 0.2f, 1};
        img.corner_radius = 60;
        Object& label = e.create("label", &panel);
        label.add<UiRect>(Rect{0, 0, 400, 300});
        label.add<Text>("HELLO", 80).color = {1, 1, 1, 1};
        Object& bar = e.create("bar", &bg);
        bar.add<UiRect>(Rect{100, 800, 800, 60});
        auto& fill = bar.add<Image>();
        fill.color = {0.2f, 0.9f, 0.3f, 1};
        // The bar runs from 100 to 900 in the layout, so half filled it ends at 500, which is
        // pixel 250 in the picture.
        fill.fill_amount = 0.5f;
        Object& pic = e.create("pic", &bg);
        pic.add<UiRect>(Rect{600, 200, 300, 300});
        // Yellow appears nowhere else in this scene, so any yellow pixel would show that the image
        // was drawn as well as the picture.
        pic.add<Image>().color = {1, 1, 0, 1};
        pic.add<PictureView>().picture = picture;
        Object& off = e.create("off", &bg);
        off.add<UiRect>(Rect{600, 1200, 300, 300});
        auto& hidden = off.add<Image>();
        hidden.color = {1, 0, 1, 1};
        hidden.enabled = false;
    });
    const Shot s = render(*w.engine, 540, 960);  // half the reference size
    s.save_if_asked("ui");
    // The panel covers pixels 50 to 250 by 100 to 250. The count looks 10 pixels inside that, an
    // area of 180 by 130, and asks for three quarters of it because the glyphs take some. Colours
    // are the floats times 255: 0.9 gives 230 and 0.2 gives 51.
    EXPECT_GT(s.count({230, 51, 51}, 8, 60, 110, 240, 240), 180 * 130 * 3 / 4)
        << "the panel's body is its colour except where text is";
    EXPECT_GT(s.count({255, 255, 255}, 40, 50, 100, 250, 250), 300) << "the label's glyphs";
    // One pixel in from the panel's corner. The radius of 60 is 30 pixels here, with its centre at
    // (80, 130), and this pixel is about 41 away from it, so it lies outside the curve.
    const auto corner = s.at(51, 101);
    EXPECT_LT(corner.r, 100) << "rounded: the corner shows the backdrop";
    EXPECT_GT(s.count({51, 230, 77}, 8, 50, 400, 250, 430), 190 * 28) << "left half of the bar filled";
    // Starts 10 pixels past the fill's end at 250, so a softened edge doesn't count.
    EXPECT_EQ(s.count({51, 230, 77}, 30, 260, 400, 450, 430), 0) << "right half empty";
    EXPECT_GT(s.count({0, 255, 0}, 8, 300, 100, 450, 250), 140 * 140) << "the picture replaces the image";
    EXPECT_EQ(s.count({255, 255, 0}, 30, 300, 100, 450, 250), 0);
    EXPECT_EQ(s.count({255, 0, 255}, 30, 0, 0, 540, 960), 0) << "a disabled image draws nothing";
}

TEST_F(RenderUi, LetterboxedWindowsShowTheWholeLayout) {
    TestWorld w([](Engine& e) {
        for (Rect r : {Rect{0, 0, 100, 100}, Rect{980, 1820, 100, 100}}) {
            Object& o = e.create("corner");
            o.add<UiRect>(r);
            o.add<Image>().color = {1, 0.5f, 0, 1};
        }
    });
    const Shot wide = render(*w.engine, 800, 600);  // scale 0.3125, 231 px bars left and right
    // Each 100-unit square is 31.25 pixels wide, so its edges fall between pixels. Asking for 28 *
    // 28 leaves room for those partly covered rows and columns.
    EXPECT_GT(wide.count({255, 128, 0}, 8, 231, 0, 263, 32), 28 * 28) << "top-left corner";
    EXPECT_GT(wide.count({255, 128, 0}, 8, 537, 568, 569, 600), 28 * 28) << "bottom-right corner";
    // Stops at 228, a little short of the layout's left edge at 231.25.
    EXPECT_EQ(wide.count({255, 128, 0}, 8, 0, 0, 228, 600), 0) << "nothing in the bars";
}

// A layer over the whole layout (the dim behind a panel) covers a tall phone's
// bars as well; a smaller drawing stays inside the layout.
TEST_F(RenderUi, WholeScreenLayersSpreadOverTheBars) {
    TestWorld w([](Engine& e) {
        Object& dim = e.create("dim");
        dim.add<UiRect>(Rect{0, 0, 1080, 1920});
        dim.add<Image>().color = {0, 0, 1, 1};
        Object& top = e.create("top");
        top.add<UiRect>(Rect{0, 0, 1080, 100});
        top.add<Image>().color = {1, 0.5f, 0, 1};
    });
    const Shot tall = render(*w.engine, 393, 852);  // scale 0.364, 76 px bars above and below
    // Each pixel must be either the layer's blue or the strip's orange. A bar left uncovered, or a
    // seam of another colour between the two, would make the sums differ.
    EXPECT_EQ(tall.count({0, 0, 255}, 8, 0, 0, 393, 852), 393 * 852 - tall.count({255, 128, 0}, 8, 0, 0, 393, 852))
        << "the layer fills the window, bars too, except where the top strip is";
    EXPECT_EQ(tall.count({255, 128, 0}, 8, 0, 0, 393, 74), 0) << "the strip stays below the top bar";
    // The strip is about 36 pixels high, from row 77 to row 113, so rows 80 to 110 lie inside it.
    EXPECT_GT(tall.count({255, 128, 0}, 8, 0, 80, 393, 110), 393 * 28);

    // A landscape window: the layer covers the side bars, and the full-width
    // strip runs from edge to edge there but no further down than in the layout.
    const Shot wide = render(*w.engine, 1280, 720);  // scale 0.375, 437 px bars left and right
    // Columns 0 and 200 are in the left bar and 1279 is the last one in the right bar. The strip
    // is 37.5 pixels high, so rows 0 to 35 must be all orange and rows 40 to 719 all blue; the few
    // rows between are not checked.
    for (int x : {0, 200, 1279}) {
        EXPECT_EQ(wide.count({255, 128, 0}, 8, x, 0, x + 1, 36), 36) << "the strip at x " << x;
        EXPECT_EQ(wide.count({0, 0, 255}, 8, x, 40, x + 1, 720), 680) << "the layer at x " << x;
    }
}

TEST_F(RenderUi, PressedControlsLookPressed) {
    TestWorld w([](Engine& e) {
        Object& b = e.create("btn");
        b.add<UiRect>(Rect{0, 0, 1080, 1920});
        b.add<Image>().color = {0.2f, 0.6f, 1.0f, 1};
        b.add<Button>();
    });
    const Shot up = render(*w.engine, 270, 480);
    render::FrameOptions held;
    // The scene's one button is control 0. Both pictures come from the same unstepped engine, so
    // this option is the only thing that differs between them.
    held.pressed_control = 0;
    const Shot down = render(*w.engine, 270, 480, held);
    EXPECT_LT(down.at(135, 240).b, up.at(135, 240).b - 20) << "darker while held";
}

TEST_F(RenderUi, WorldCanvasesDrawHealthBarsAboveUnits) {
    TestWorld w([](Engine& e) {
        Object& cam = e.create("cam");
        cam.add<Camera>();
        cam.set_local_position({0, 0, 10});
        Object& canvas = e.create("canvas_parrent");
        canvas.add<WorldCanvas>().pixels_per_unit = 100;
        // The negative offsets are half the size, which centres the canvas on its object. At 100
        // pixels a unit, 200 by 30 becomes 2 by 0.3 world units.
        canvas.add<UiRect>(Rect{-100, -15, 200, 30});
        auto& back = canvas.add<Image>();
        back.color = {0.1f, 0.1f, 0.1f, 1};
        Object& bar = e.create("bar_field", &canvas);
        bar.add<UiRect>(Rect{0, 0, 200, 30});
        auto& fill = bar.add<Image>();
        fill.color = {0.2f, 0.9f, 0.2f, 1};
        fill.fill_amount = 0.25f;
        Object& coin = e.create("coin_text");
        coin.add<WorldCanvas>();
        coin.set_local_position({0, 2, 0});
        coin.add<UiRect>(Rect{-100, -40, 200, 80});
        coin.add<Text>("5$", 60).color = {1, 0.8f, 0.2f, 1};
    });
    const Shot s = render(*w.engine, 540, 960);
    s.save_if_asked("world_ui");
    // The bar spans x -1..1 at the origin: the camera puts it in the middle of the view.
    const Camera* cam = w.engine->main_camera();
    // These points come in the 1080 by 1920 reference size, so they are halved for a picture of
    // 540 by 960. Taking the bar's ends from the camera keeps the test right if the default field
    // of view changes.
    const glm::vec3 l = cam->world_to_screen_point({-1, 0, 0}), r = cam->world_to_screen_point({1, 0, 0});
    const int y = 480, x0 = static_cast<int>(l.x / 2), x1 = static_cast<int>(r.x / 2), quarter = (x1 - x0) / 4;
    // The area is quarter - 2 wide and 6 high. The demand of (quarter - 4) * 5 forgives two
    // columns and one row at the edges.
    EXPECT_GT(s.count({51, 230, 51}, 10, x0, y - 3, x0 + quarter - 2, y + 3), (quarter - 4) * 5) << "filled quarter";
    // The 3 pixels left out on the right of the quarter mark keep the fill's blended edge out of a
    // count that must be 0.
    EXPECT_EQ(s.count({51, 230, 51}, 30, x0 + quarter + 3, y - 3, x1, y + 3), 0) << "rest of the bar";
    EXPECT_GT(s.count({26, 26, 26}, 8, x0 + quarter + 3, y - 3, x1 - 2, y + 3), 0) << "its backing";
    const glm::vec3 c = cam->world_to_screen_point({0, 2, 0});
    EXPECT_GT(s.count({255, 204, 51}, 40, int(c.x / 2) - 40, int(c.y / 2) - 30, int(c.x / 2) + 40, int(c.y / 2) + 30), 30)
        << "the coin text";
}

TEST_F(RenderUi, TheHouseAdvertCoversTheScreenAndOffersCloseOnceClosable) {
    TestWorld w([](Engine& e) {
        // A full-screen red image stands for the game, so a single red pixel would show through
        // any gap in the advert.
        Object& o = e.create("fight");
        o.add<UiRect>(Rect{0, 0, 1080, 1920});
        o.add<Image>().color = {1, 0, 0, 1};
    });
    HouseAdView ad;
    ad.kind = HouseAdView::interstitial;
    ad.seconds_left = 2.2;
    ad.title = "Advert from house";
    render::FrameOptions f;
    // The options hold a pointer to `ad`, so the changes made to it further down reach the second
    // picture without setting `f` again.
    f.ad = &ad;
    const Shot waiting = render(*w.engine, 540, 960, f);
    // The rectangle belongs to the frame drawn last, so it has to be asked for after render.
    EXPECT_FALSE(renderer().ad_close_rect().has_value());
    EXPECT_EQ(waiting.count({255, 0, 0}, 20, 0, 0, 540, 960), 0) << "the game is hidden behind it";
    EXPECT_GT(waiting.count({255, 204, 51}, 40, 45, 555, 495, 610), 100) << "the countdown line";
    ad.closable = true;
    ad.seconds_left = 0;
    const Shot closable = render(*w.engine, 540, 960, f);
    closable.save_if_asked("advert");
    // This has to be an ASSERT, since the next line reads the optional.
    ASSERT_TRUE(renderer().ad_close_rect().has_value());
    const Rect close = *renderer().ad_close_rect();
    // The rectangle is in layout units, hence the halving. Checking the pixels under it ties the
    // drawn button to the place where clicks count.
    EXPECT_GT(closable.count({87, 97, 133}, 10, int(close.x / 2), int(close.y / 2), int((close.x + close.w) / 2),
                             int((close.y + close.h) / 2)),
              500)
        << "the close button is drawn where clicks are taken";
}

}  // namespace

// The frame-time overlay: the worst frame of each half second and the newest
// frames for the graph, oldest first once the ring has wrapped.
TEST(RenderFrameStats, KeepsTheWorstFrameAndTheNewestForTheGraph) {
    render::FrameStats stats;
    // No half second has been completed yet, so there is nothing to show.
    EXPECT_EQ(stats.text(), "");
    constexpr double kTick = 0.0625;  // exact in binary: eight frames make the half second
    // The first argument is the time between frames, the second the time spent on one. Eight
    // frames in 0.5 s make 16 fps. Seven at 2 ms and one at 12.5 ms add up to 26.5, a mean of 3.31
    // ms.
    for (int i = 0; i < 8; ++i) stats.record(kTick, i == 7 ? 0.0125 : 0.002);
    EXPECT_EQ(stats.text(), "16 fps  3.31 ms  worst 12.5");
    for (int i = 0; i < 8; ++i) stats.record(kTick, 0.003);
    EXPECT_EQ(stats.text(), "16 fps  3.00 ms  worst 3.0") << "a new half second forgets the old hitch";
    // This makes 126 frames in all. The graph keeps the newest 120, so it starts at the seventh
    // frame of the first batch, 2 ms, followed by the 12.5 ms one; the last recorded took 109 ms.
    for (int i = 0; i < 110; ++i) stats.record(kTick, 0.001 * i);
    const std::vector<float> g = stats.graph();
    ASSERT_EQ(g.size(), render::FrameStats::kGraphFrames);
    EXPECT_NEAR(g[0], 2.0f, 1e-4f) << "the oldest kept frame";
    EXPECT_NEAR(g[1], 12.5f, 1e-4f) << "the hitch, next";
    EXPECT_NEAR(g.back(), 109.0f, 1e-4f) << "the newest frame";
}

// Drawn under the top bar, clear of the coin counter; a frame over 1/60 s is a
// red bar, the rest green.
TEST_F(RenderUi, TheFrameTimeOverlayShowsItsGraphClearOfTheCoinCounter) {
    TestWorld w([](Engine&) {});
    render::FrameOptions f;
    f.readout = "60 fps  2.00 ms  worst 40.0";
    // Graph values are in milliseconds: 2 is well under the 16.7 of 1/60 s and 40 is over it, so
    // exactly one bar should be red.
    f.readout_graph.assign(render::FrameStats::kGraphFrames, 2.0f);
    f.readout_graph[60] = 40.0f;
    const Shot s = render(*w.engine, 540, 960, f);
    constexpr render_test::Rgb kNight{23, 28, 51};
    // The scene is empty, so each of the 165 by 50 pixels must still have the background colour; a
    // single overlay pixel here fails the test.
    EXPECT_EQ(s.count(kNight, 6, 15, 30, 180, 80), 165 * 50) << "the coin counter's place is untouched";
    EXPECT_GT(s.count({255, 89, 77}, 20, 131, 145, 409, 175), 20) << "the slow frame's red bar";
    // The 2 ms bars are short, so they are looked for in the bottom five rows only, while the red
    // bar may be anywhere in the graph's height.
    EXPECT_GT(s.count({153, 255, 153}, 60, 131, 170, 409, 175), 100) << "the other frames' green bars";
}

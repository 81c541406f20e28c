// Unit figures in the screen UI: the card and new-unit pictures.
#include <gtest/gtest.h>

#include "gl_fixture.hpp"
#include "render/mesh.hpp"
#include "render/unit_portraits.hpp"
#include "scenes/shapes.hpp"

using namespace platform;
using render_test::GlFixture;
using render_test::Rgb;
using render_test::Shot;
using render_test::TestWorld;

namespace {

constexpr Color kCloth{0.9f, 0.1f, 0.1f, 1};  // red: nothing else on these screens is

// The black rect covers the whole 1080 by 1920 layout, so no pixel counted as cloth or gold comes
// from the background. The tests render at 540 by 960, which halves each layout coordinate: a rect
// at x 400 starts at pixel 200.
Object& backdrop(Engine& e) {
    Object& bg = e.create("bg");
    bg.add<UiRect>(Rect{0, 0, 1080, 1920});
    bg.add<Image>().color = {0, 0, 0, 1};
    return bg;
}

Image& sprite(Engine& e, Object* parent, const char* name, Rect r, const char* kind, int level) {
    Object& o = e.create(name, parent);
    o.add<UiRect>(r);
    auto& img = o.add<Image>();
    img.color = kCloth;
    img.sprite = kind;
    img.sprite_level = level;
    return img;
}

// Lit cloth: red well above green and blue.
int cloth_pixels(const Shot& s, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = s.at(x, y);
            // Red must beat twice each other channel by more than 20. Unshaded cloth, about (230,
            // 26, 26), passes with 230 > 72, while skin at (250, 205, 165) and yellow at (255,
            // 255, 0) fail on green. The floor of 90 leaves out dark pixels.
            if (p.r > 90 && p.r > 2 * p.g + 20 && p.r > 2 * p.b + 20) ++n;
        }
    return n;
}

// The gold of crowns and of top-level trims.
int gold_pixels(const Shot& s, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = s.at(x, y);
            // Skin at (250, 205, 165) is bright enough but fails, since 165 is not below 102; red
            // cloth fails because its green is far under 110.
            if (p.r > 150 && p.g > 110 && p.b < p.g / 2 && p.r - p.g < 80) ++n;
        }
    return n;
}

class RenderPortrait : public GlFixture {};

TEST_F(RenderPortrait, AUnitSpriteIsDrawnAsItsFigureFillingItsRect) {
    TestWorld w([](Engine& e) {
        Object& bg = backdrop(e);
        sprite(e, &bg, "melee1", {100, 100, 240, 300}, "melee_unit", 1);
        sprite(e, &bg, "melee10", {400, 100, 240, 300}, "melee_unit", 10);
        sprite(e, &bg, "archer", {700, 100, 240, 300}, "archer_unit", 3);
        // The locked look: a cover drawn after the picture hides it.
        sprite(e, &bg, "covered", {100, 600, 240, 300}, "melee_unit", 1);
        Object& cover = e.create("cover", &bg);
        cover.add<UiRect>(Rect{100, 600, 240, 300});
        cover.add<Image>().color = {0.2f, 0.2f, 0.3f, 1};
        // A name the renderer does not know keeps the plain shape.
        sprite(e, &bg, "unknown", {400, 600, 240, 300}, "dragon", 1).color = {1, 1, 0, 1};
    });
    const Shot s = render(*w.engine, 540, 960);
    s.save_if_asked("portrait_sprites");
    // Layout x 100, 400 and 700, halved. Each rect is 120 by 150 pixels, so cloth must cover more
    // than 600 and fewer than 10800 of its 18000 pixels.
    for (const int x : {50, 200, 350}) {
        const int cloth = cloth_pixels(s, x, 50, x + 120, 200);
        EXPECT_GT(cloth, 120 * 150 / 30) << "the figure's cloth at x " << x;
        EXPECT_LT(cloth, 120 * 150 * 6 / 10) << "a figure, not a filled rect, at x " << x;
        EXPECT_GT(s.count({250, 205, 165}, 45, x, 50, x + 120, 200), 8) << "a face at x " << x;
        // Filling the rect: the figure reaches near its top and bottom.
        EXPECT_GT(cloth_pixels(s, x, 50, x + 120, 120) + s.count({250, 205, 165}, 45, x, 50, x + 120, 90), 0);
        EXPECT_GT(s.distinct_colors(), 100) << "lit and shaded";
    }
    // The bands stop two pixels short of the upper figures' rows, 50 to 200. The lower band also
    // spans the covered figure, so cloth showing through or around its cover fails here.
    EXPECT_EQ(cloth_pixels(s, 0, 0, 540, 48) + cloth_pixels(s, 0, 202, 540, 960), 0) << "nothing outside the rects";
    EXPECT_EQ(gold_pixels(s, 50, 50, 170, 200), 0) << "level 1 wears no gold";
    EXPECT_GT(gold_pixels(s, 200, 50, 320, 200), 30) << "level 10 wears its crown and gold trims";
    EXPECT_GT(s.count({51, 51, 77}, 4, 50, 300, 170, 450), 120 * 150 * 95 / 100) << "the cover hides the figure";
    EXPECT_GT(s.count({255, 255, 0}, 4, 200, 300, 320, 450), 120 * 150 * 95 / 100) << "an unknown sprite";
}

TEST_F(RenderPortrait, TheLevelIsReadWhenDrawn) {
    Image* picture = nullptr;
    TestWorld w([&](Engine& e) { picture = &sprite(e, &backdrop(e), "new", {300, 500, 480, 560}, "melee_unit", 2); });
    const Shot before = render(*w.engine, 540, 960);
    EXPECT_EQ(gold_pixels(before, 150, 250, 390, 530), 0);
    // Only the field changes between the two renders, with no call to announce it: a level
    // remembered from the first frame would keep the gold count at 0.
    picture->sprite_level = 9;
    const Shot after = render(*w.engine, 540, 960);
    EXPECT_GT(gold_pixels(after, 150, 250, 390, 530), 100) << "the level 9 helmet and pauldrons are gold";
}

TEST(RenderPortraitFit, EveryFigureFitsItsAspectAndFillsOneSide) {
    struct Case {
        scenes::Shape shape;
        int level;
        float aspect;
    };
    const Case cases[] = {{scenes::Shape::melee_unit, 1, 1.0f},  {scenes::Shape::melee_unit, 10, 0.8f},
                          {scenes::Shape::archer_unit, 9, 1.0f}, {scenes::Shape::archer_unit, 1, 2.0f},
                          {scenes::Shape::melee_unit, 5, 0.4f}};
    for (const Case& c : cases) {
        const render::Portrait p = render::portrait_of(c.shape, c.level, kCloth, c.aspect);
        // An empty list would leave lo and hi at their starting extremes, and the four bounds
        // checks below would pass without testing a point.
        ASSERT_FALSE(p.parts.empty());
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const render::Part& part : p.parts)
            for (const glm::vec3& point : render::build_outline(part.primitive)) {
                const glm::vec4 clip = p.view_proj * part.model * glm::vec4(point, 1);
                lo = glm::min(lo, glm::vec2(clip) / clip.w);
                hi = glm::max(hi, glm::vec2(clip) / clip.w);
            }
        EXPECT_GE(lo.x, -1.0f);
        EXPECT_GE(lo.y, -1.0f);
        EXPECT_LE(hi.x, 1.0f);
        EXPECT_LE(hi.y, 1.0f);
        // After the division by w the visible range runs from -1 to 1, so 1.8 asks for nine tenths
        // of it on at least one axis. The other may fall short when the figure's proportions
        // differ from the aspect.
        EXPECT_GT(std::max(hi.x - lo.x, hi.y - lo.y), 1.8f) << "level " << c.level << " aspect " << c.aspect;
    }
}

}  // namespace

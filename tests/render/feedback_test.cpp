// The window's short answers to merges, hits and kicks, as functions of the
// game time since the event.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "render/feedback.hpp"
#include "scenes/shapes.hpp"

namespace {

using platform::Look;

// A time of -1 stands for an event that never happened, so the same helper makes units that
// merged, were hit, did both or did neither.
Look unit_at(double merged, double hit) {
    Look l(scenes::Shape::melee_unit, {0.3f, 0.5f, 0.9f, 1});
    l.level = 2;
    l.merged_at = merged;
    l.hit_at = hit;
    return l;
}

TEST(RenderFeedback, PopAndPushBackRiseAndSettleBackExactly) {
    // The base only moves, without turning or scaling, so its x column has length 1. The length
    // measured below is therefore the pop's own scale, and the z offset less 2 is the push.
    const glm::mat4 base = glm::translate(glm::mat4(1.0f), glm::vec3(1, 0, 2));
    struct Case {
        const char* name;
        double merged, hit, now;
        float min_scale, max_scale;  // of the model's x axis
        float min_push, max_push;    // along the unit's back (+z)
    } cases[] = {
        {"mid-pop", 10.0, -1, 10.12, 1.15f, 1.6f, 0, 0},
        {"pop over", 10.0, -1, 10.5, 1.0f, 1.0f, 0, 0},
        {"mid-hit", -1, 10.0, 10.09, 1.0f, 1.0f, 0.08f, 0.2f},
        {"hit over", -1, 10.0, 10.3, 1.0f, 1.0f, 0, 0},
        {"before either", 10.0, 10.0, 9.9, 1.0f, 1.0f, 0, 0},
        {"none", -1, -1, 10.0, 1.0f, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::mat4 m = render::feedback_model(unit_at(c.merged, c.hit), base, c.now);
        const float scale = glm::length(glm::vec3(m[0]));
        // Where a case has equal limits, the two checks amount to equality within 1e-5: 0.5 s
        // after a merge the scale must be back at 1, and at 9.9, before the event at 10, it must
        // not have left 1.
        EXPECT_GE(scale, c.min_scale - 1e-5f);
        EXPECT_LE(scale, c.max_scale + 1e-5f);
        const float push = m[3].z - base[3].z;
        EXPECT_GE(push, c.min_push - 1e-5f);
        EXPECT_LE(push, c.max_push + 1e-5f);
    }
}

TEST(RenderFeedback, FlashesWhitenTheUnitsOwnPartsOnly) {
    std::vector<render::Part> parts(3);
    for (auto& p : parts) p.color = {0.2f, 0.3f, 0.8f, 1};
    // The last argument is the index of the first part to whiten. With 1, part 0 keeps its colour
    // while parts 1 and 2 change, 0.02 s after the hit.
    render::flash_parts(unit_at(-1, 5.0), 5.02, parts, 1);
    EXPECT_EQ(parts[0].color, glm::vec4(0.2f, 0.3f, 0.8f, 1)) << "a part before `first` is another look's";
    EXPECT_GT(parts[1].color.r, 0.5f) << "clearly whiter than 0.2";
    EXPECT_GT(parts[2].color.g, 0.55f);
    EXPECT_FLOAT_EQ(parts[2].color.a, 1.0f);
    std::vector<render::Part> later(1);
    later[0].color = {0.2f, 0.3f, 0.8f, 1};
    render::flash_parts(unit_at(-1, 5.0), 6.0, later, 0);
    EXPECT_EQ(later[0].color, glm::vec4(0.2f, 0.3f, 0.8f, 1)) << "a second later no flash is left";
}

TEST(RenderFeedback, TheCameraKickJoltsAndEnds) {
    platform::Camera cam;
    EXPECT_EQ(render::camera_kick(cam, 3.0), glm::vec2(0, 0)) << "never kicked";
    cam.kicked_at = 3.0;
    EXPECT_GT(glm::length(render::camera_kick(cam, 3.02)), 0.1f);
    EXPECT_EQ(render::camera_kick(cam, 3.5), glm::vec2(0, 0));
    // Here the elapsed time is -0.1 s, which must count as no kick.
    EXPECT_EQ(render::camera_kick(cam, 2.9), glm::vec2(0, 0));
}

}  // namespace

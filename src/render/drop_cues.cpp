/*
 * Builds the parts that show what a drag will do. build_drop_cue picks one of three cues by the
 * look's shape, and each places its parts through a Cue, which sends solid marks to the opaque
 * list and glowing ones to the translucent list. Nothing is kept between calls: all movement comes
 * from the time passed in. The held unit's lift and shadow are worked out apart from the cues,
 * from the position in its model.
 */
#include "render/drop_cues.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "scenes/shapes.hpp"

namespace render {

using platform::Look;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr glm::vec4 kMoveColor{0.80f, 0.93f, 1.0f, 1};

// Holds references to the caller's matrix and lists, so it must not outlive the call that made it.
struct Cue {
    const glm::mat4& model;
    std::vector<Part>& opaque;
    std::vector<Part>& translucent;
    float w, d;  // the tile's extent

    void solid(Primitive p, glm::vec3 at, glm::vec3 dims, glm::vec4 c, float turn_degrees = 0) {
        // The part is sized first, then turned, then moved, so dims does not stretch the offset
        // and a turned bar keeps its shape.
        glm::mat4 m = glm::translate(model, at);
        if (turn_degrees != 0) m = glm::rotate(m, glm::radians(turn_degrees), glm::vec3(0, 1, 0));
        opaque.push_back({p, glm::scale(m, dims), c, true});
    }
    void glow(glm::vec3 at, glm::vec3 dims, glm::vec4 c) {
        translucent.push_back({Primitive::cube, glm::scale(glm::translate(model, at), dims), c, true});
    }
    // The slab spans heights 0.035 to 0.085, and the solid marks of the cues start at or above its
    // top, so it does not cover them.
    void fill(glm::vec4 c, float alpha) { glow({0, 0.06f, 0}, {w * 0.96f, 0.05f, d * 0.96f}, {c.r, c.g, c.b, alpha}); }
};

void move_cue(Cue& q, float pulse) {
    q.fill(kMoveColor, 0.22f + 0.12f * pulse);
    const float arm = 0.30f * q.w, thick = 0.07f * q.w, y = 0.10f;
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2) {
            const float cx = sx * (q.w * 0.46f - thick * 0.5f), cz = sz * (q.d * 0.46f - thick * 0.5f);
            // Shifted inwards so that its outer end is flush with the corner: on a tile of width 1
            // the bar runs from 0.16 to 0.46.
            q.solid(Primitive::cube, {cx - sx * (arm - thick) * 0.5f, y, cz}, {arm, 0.03f, thick}, kMoveColor);
            q.solid(Primitive::cube, {cx, y, cz - sz * (arm - thick) * 0.5f}, {thick, 0.03f, arm}, kMoveColor);
        }
    const float r = q.w * (0.26f + 0.03f * pulse);
    q.solid(Primitive::ring, {0, y, 0}, {r, 1, r}, kMoveColor);
}

void merge_cue(Cue& q, const glm::vec4& gold, float time, float pulse) {
    q.fill(gold, 0.40f + 0.25f * pulse);
    const float thick = 0.10f * q.w, y = 0.11f;
    const glm::vec4 frame{std::min(1.0f, gold.r * 1.05f), std::min(1.0f, gold.g * 0.9f), gold.b * 0.5f, 1};
    for (int s = -1; s <= 1; s += 2) {
        q.solid(Primitive::cube, {0, y, s * (q.d * 0.47f - thick * 0.5f)}, {q.w * 0.94f, 0.04f, thick}, frame);
        q.solid(Primitive::cube, {s * (q.w * 0.47f - thick * 0.5f), y, 0}, {thick, 0.04f, q.d * 0.94f}, frame);
    }
    // Sparks rise from the frame and fade, each on its own beat.
    for (int i = 0; i < 10; ++i) {
        // Progress of one spark, starting over about every 0.7 s. At time 0 spark 3 is at 0.11.
        // Its alpha reaches 0 at the top, so the jump back down is not seen.
        const float u = std::fmod(time * 1.4f + static_cast<float>(i) * 0.37f, 1.0f);
        const float a = 2 * kPi * static_cast<float>(i) / 10.0f;
        const glm::vec3 at{std::cos(a) * q.w * 0.45f, 0.15f + 1.1f * u, std::sin(a) * q.d * 0.45f};
        const float s = 0.09f * (1.0f - u) + 0.03f;
        q.glow(at, {s, s, s}, {1.0f, 0.95f, 0.6f, 1.0f - u});
    }
}

void refuse_cue(Cue& q, const glm::vec4& red, float pulse) {
    q.fill(red, 0.62f + 0.10f * pulse);
    // Taken from the shorter side so the cross stays on an oblong tile. On a unit tile a bar
    // turned by 45 degrees reaches about 0.37 from the centre, plus its thickness.
    const float len = std::min(q.w, q.d) * 1.05f, thick = 0.13f * q.w;
    const glm::vec4 mark{1.0f, 0.96f, 0.94f, 1};
    for (float turn : {45.0f, -45.0f}) q.solid(Primitive::cube, {0, 0.12f, 0}, {len, 0.04f, thick}, mark, turn);
}

}  // namespace

void build_drop_cue(const Look& look, const glm::mat4& model, float time, std::vector<Part>& opaque,
                    std::vector<Part>& translucent) {
    Cue q{model, opaque, translucent, look.size.x, look.size.z};
    // Swings between 0 and 1, about once in 0.9 s.
    const float pulse = 0.5f + 0.5f * std::sin(time * 7.0f);
    const glm::vec4 c{look.color.r, look.color.g, look.color.b, 1};
    switch (look.shape_as<scenes::Shape>()) {
        case scenes::Shape::cell_merge: merge_cue(q, c, time, pulse); break;
        case scenes::Shape::cell_refuse: refuse_cue(q, c, pulse); break;
        default: move_cue(q, pulse); break;
    }
}

glm::mat4 held_model(const Look& look, const glm::mat4& model) {
    // Feet just over the top of an equal unit's badge.
    const float feet = badge_height(look) + 0.25f * look.size.y;
    // Never negative, so a unit already high enough is not pulled down. At level 1 and height 1
    // the feet belong at 1.39 + 0.25 = 1.64, so a model at 0.5 is raised by 1.14.
    const float raise = std::max(0.0f, feet - model[3].y);
    // Multiplied from the left, so the lift goes straight up however the model is turned.
    return glm::translate(glm::mat4(1.0f), glm::vec3(0, raise, 0)) * model;
}

void build_held_shadow(const Look& look, const glm::mat4& model, std::vector<Part>& translucent) {
    const float r = 0.42f * level_scale(look.level) * look.size.x;
    // Takes only x and z from the model, so the shadow stays flat and low while the unit is
    // lifted.
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(model[3].x, 0.14f, model[3].z));
    translucent.push_back({Primitive::disc, glm::scale(m, glm::vec3(r, 1, r)), {0, 0, 0, 0.35f}, true});
}

}  // namespace render

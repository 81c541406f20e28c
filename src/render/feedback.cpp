/*
 * Turns the times stamped on looks and the camera into movement, tint and extra parts. Each timed
 * effect asks through for its progress and does nothing when that is negative, so no state is kept
 * and the same time gives the same picture. The arrow's streak alone needs no time. flash_parts
 * changes parts already in the list, so it has to run after the unit's parts were added.
 */
#include "render/feedback.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;
// The merge ring lasts 1.6 times this, 0.56 s, so it is still spreading when the pop has settled.
constexpr float kPopSeconds = 0.35f;
constexpr float kMergeFlashSeconds = 0.30f;
constexpr float kHitSeconds = 0.14f;
constexpr float kKickSeconds = 0.35f;

// 0..1 through an event `seconds` long that happened at `at`; -1 outside it.
float through(double at, double now, float seconds) {
    // A negative stamp means no event. A stamp later than now also gives -1.
    if (at < 0) return -1;
    // Subtracted as doubles and narrowed only afterwards, so short events stay smooth late in a
    // long game. A hit at 10 seen at 10.07 is at 0.07 / 0.14 = 0.5.
    const double t = now - at;
    if (t < 0 || t >= seconds) return -1;
    return static_cast<float>(t / seconds);
}

}  // namespace

glm::mat4 feedback_model(const platform::Look& look, const glm::mat4& model, double now) {
    glm::mat4 m = model;
    if (const float u = through(look.hit_at, now, kHitSeconds); u >= 0) {
        // Pushed back along its own facing (figures face -z), and quickly back.
        const float push = 0.12f * std::sin(kPi * u);
        // The sine is 0 at both ends, so the figure leaves and regains its place without a jump.
        // It is moved before the pop scales it, so the swelling does not lengthen the push.
        m = glm::translate(m, glm::vec3(0, 0, push));
    }
    if (const float u = through(look.merged_at, now, kPopSeconds); u >= 0) {
        // Swells past its size, then settles with one small bounce.
        const float punch = 0.45f * std::sin(kPi * u) * (1.0f - u) + 0.08f * std::sin(3 * kPi * u) * (1.0f - u);
        // The punch is 0 at both ends. Halfway it is 0.225 - 0.04 = 0.185, a scale of 1.185.
        m = glm::scale(m, glm::vec3(1.0f + punch));
    }
    return m;
}

// first is the size the list had before this unit's parts were added, which keeps the tint off
// earlier parts.
void flash_parts(const platform::Look& look, double now, std::vector<Part>& parts, std::size_t first) {
    float amount = 0;
    glm::vec3 to{1, 1, 1};
    if (const float u = through(look.hit_at, now, kHitSeconds); u >= 0) amount = 0.6f * (1 - u);
    // The stronger flash wins and the two are not summed. A fresh hit at 0.6 beats a merge halfway
    // through, at 0.425.
    if (const float u = through(look.merged_at, now, kMergeFlashSeconds); u >= 0 && 0.85f * (1 - u) > amount) {
        amount = 0.85f * (1 - u);
        to = {1.0f, 0.95f, 0.70f};
    }
    if (amount <= 0) return;
    for (std::size_t i = first; i < parts.size(); ++i) {
        glm::vec4& c = parts[i].color;
        c = glm::vec4(glm::mix(glm::vec3(c), to, amount), c.a);
    }
}

void build_merge_ring(const platform::Look& look, const glm::mat4& model, double now, std::vector<Part>& translucent) {
    const float u = through(look.merged_at, now, kPopSeconds * 1.6f);
    if (u < 0) return;
    // The root makes the ring run out fast and then slow: 0.35 of the width at the start, 0.725
    // after a quarter of the time, 1.10 at the end.
    const float r = (0.35f + 0.75f * std::sqrt(u)) * look.size.x;
    const glm::mat4 m = glm::scale(glm::translate(model, glm::vec3(0, 0.16f, 0)), glm::vec3(r, 1, r));
    translucent.push_back({Primitive::ring, m, glm::vec4(1.0f, 0.86f, 0.30f, 0.9f * (1.0f - u)), true});
    const float inner = r * 0.7f;
    // Lies 0.01 below the ring, so the two do not share a plane.
    translucent.push_back({Primitive::disc, glm::scale(glm::translate(model, glm::vec3(0, 0.15f, 0)), glm::vec3(inner, 1, inner)),
                           glm::vec4(1.0f, 0.95f, 0.65f, 0.45f * (1.0f - u)), true});
    // Shards thrown out from the chest.
    for (int i = 0; i < 10; ++i) {
        const float a = 2 * kPi * (static_cast<float>(i) + 0.3f) / 10.0f;
        const float d = (0.25f + 1.1f * std::sqrt(u)) * look.size.x;
        const glm::vec3 at{std::cos(a) * d, (0.7f + 0.35f * std::sin(3.0f * a) + 0.6f * u) * look.size.y,
                           std::sin(a) * d};
        const float s = (0.16f * (1.0f - u) + 0.04f) * look.size.x;
        // Starting from its own angle a, each shard tumbles differently, by 6 radians in all.
        glm::mat4 p = glm::rotate(glm::translate(model, at), a + 6.0f * u, glm::vec3(0.3f, 1, 0.2f));
        // Fading with the square keeps the shards bright for longer: 0.75 is left at half time.
        translucent.push_back({Primitive::gem, glm::scale(p, glm::vec3(s)), glm::vec4(1.0f, 0.88f, 0.35f, 1.0f - u * u), true});
    }
}

void build_arrow_trail(const platform::Look& look, const glm::mat4& model, std::vector<Part>& translucent) {
    // Arrows fly along their -z: the streak runs back along +z, widest and
    // brightest at the tail.
    const glm::mat4 m = glm::scale(model, look.size);
    constexpr int kSegments = 5;
    for (int i = 0; i < kSegments; ++i) {
        const float k = static_cast<float>(i) / kSegments;
        // The step equals a piece's length, so the five join into one streak from 0.30 to 1.80,
        // thinning from 0.10 to 0.052.
        const float z = 0.45f + 0.30f * static_cast<float>(i);
        const float w = 0.10f * (1.0f - 0.6f * k);
        translucent.push_back({Primitive::cube, glm::scale(glm::translate(m, glm::vec3(0, 0, z)), glm::vec3(w, w, 0.30f)),
                               glm::vec4(1.0f, 0.97f, 0.80f, 0.55f * (1.0f - k)), true});
    }
}

glm::vec2 camera_kick(const platform::Camera& camera, double now) {
    const float u = through(camera.kicked_at, now, kKickSeconds);
    if (u < 0) return {0, 0};
    // At the start the offset is 0.22 straight down. A quarter through, the view has swung to
    // about 0.12 up, and the squared fade brings it to rest.
    const float a = 0.22f * (1.0f - u) * (1.0f - u);
    return {0.35f * a * std::sin(2 * kPi * 3.0f * u), -a * std::cos(2 * kPi * 2.0f * u)};
}

}  // namespace render

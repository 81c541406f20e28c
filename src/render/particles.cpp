/*
 * Computes a burst's parts from its elapsed time alone, with no particle state kept between calls.
 * Each particle's index and a salt go through hash01 to give its fixed direction, speed, tint and
 * spin, so a frame can be drawn at any time, in any order or twice, with the same result. Each
 * kind then places, fades and appends its own shapes.
 */
#include "render/particles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;

// A number in [0, 1) fixed by (i, salt).
float hash01(int i, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 0x9E3779B1u ^ static_cast<std::uint32_t>(salt) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeps 24 bits, which a float holds exactly; the largest result is 16777215 / 16777216, so
    // rounding can't reach 1.
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

glm::vec4 lighter(platform::Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, 1.0f};
}

Part piece(Primitive p, const glm::mat4& m, glm::vec4 color) { return {p, m, color, true}; }

}  // namespace

void build_burst(platform::ParticleEffect::Kind kind, platform::Color color, float duration, float seconds,
                 const glm::vec3& origin, std::vector<Part>& out) {
    // Rejecting a zero duration protects the division below, and the strict end keeps u under 1.
    if (duration <= 0 || seconds < 0 || seconds >= duration) return;
    const float u = seconds / duration;  // 0..1 through the burst
    switch (kind) {
        case platform::ParticleEffect::Kind::sparkle: {
            for (int i = 0; i < 22; ++i) {
                const float a = 2 * kPi * hash01(i, 1), up = 0.3f + 0.7f * hash01(i, 2);
                const float speed = 1.0f + 1.2f * hash01(i, 3);
                const glm::vec3 dir{std::cos(a) * (1 - up * 0.5f), up, std::sin(a) * (1 - up * 0.5f)};
                const float t = u * duration;
                // Straight flight less a fall that grows with the square of time, so the sparks
                // arc over.
                const glm::vec3 p = origin + glm::vec3(0, 0.5f, 0) + dir * speed * t - glm::vec3(0, 1.6f * t * t, 0);
                const float s = 0.20f * (1 - u) + 0.03f;
                glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
                m = glm::rotate(m, t * 8.0f + hash01(i, 4) * 6.0f, glm::normalize(glm::vec3(1, 1, 0.3f)));
                glm::vec4 c = lighter(color, 0.35f * hash01(i, 5));
                c.a = 1 - u * u;
                out.push_back(piece(Primitive::cube, glm::scale(m, glm::vec3(s)), c));
            }
            break;
        }
        case platform::ParticleEffect::Kind::ring: {
            for (int k = 0; k < 2; ++k) {
                // Two staggered waves: the first runs from u = 0 to 0.8, the second from 0.2 to 1.
                // At u = 0.5 they stand at v = 0.625 and 0.375.
                const float v = u * 1.25f - 0.25f * static_cast<float>(k);
                if (v <= 0 || v >= 1) continue;
                // The square root makes the ring spread fast at first and slow down towards radius
                // 1.8.
                const float r = 0.3f + 1.5f * std::sqrt(v);
                glm::vec4 c = lighter(color, 0.2f * static_cast<float>(k));
                c.a = 0.85f * (1 - v);
                // The second ring lies 0.01 higher, so the two are never in the same plane.
                const glm::mat4 m = glm::translate(glm::mat4(1.0f), origin + glm::vec3(0, 0.05f + 0.01f * k, 0));
                out.push_back(piece(Primitive::ring, glm::scale(m, glm::vec3(r, 1, r)), c));
            }
            break;
        }
        case platform::ParticleEffect::Kind::confetti: {
            static const glm::vec4 mix[5] = {
                {1.0f, 0.82f, 0.2f, 1}, {0.3f, 0.6f, 1.0f, 1}, {0.95f, 0.3f, 0.4f, 1}, {0.3f, 0.85f, 0.5f, 1},
                {0.8f, 0.45f, 0.95f, 1}};
            const float t = u * duration;
            for (int i = 0; i < 70; ++i) {
                const glm::vec3 start{(hash01(i, 1) - 0.5f) * 7.0f, 3.0f + 3.0f * hash01(i, 2),
                                      (hash01(i, 3) - 0.5f) * 5.0f};
                const float fall = 1.1f + 0.8f * hash01(i, 4);
                const float sway = std::sin(t * (2 + 2 * hash01(i, 5)) + 6 * hash01(i, 6)) * 0.35f;
                const glm::vec3 p = origin + start + glm::vec3(sway, -fall * t, sway * 0.5f);
                // A piece that has fallen below the origin's height is dropped for the rest of the
                // burst.
                if (p.y < origin.y) continue;
                glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
                m = glm::rotate(m, t * (3 + 4 * hash01(i, 7)), glm::normalize(glm::vec3(hash01(i, 8), 1, 0.5f)));
                // Every third piece takes the burst's own colour; the others pick from the fixed
                // mix by index.
                glm::vec4 c = i % 3 == 0 ? lighter(color, 0.0f) : mix[i % 5];
                // Opaque until u = 0.8, then fading evenly: 0.5 at u = 0.9.
                c.a = std::min(1.0f, (1 - u) * 5.0f);
                out.push_back(piece(Primitive::quad, glm::scale(m, glm::vec3(0.16f, 1, 0.10f)), c));
            }
            break;
        }
    }
}

}  // namespace render

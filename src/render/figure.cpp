#include "render/figure.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "render/drop_cues.hpp"
#include "scenes/shapes.hpp"

namespace render {

using platform::Look;

namespace {

constexpr float kPi = 3.14159265358979f;

glm::vec4 rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
glm::vec4 shade(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
glm::vec4 of(platform::Color c) { return {c.r, c.g, c.b, c.a}; }

glm::mat4 rot_x(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::mat4 rot_z(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0, 0, 1)); }
glm::mat4 at(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }

struct Builder {
    std::vector<Part>& out;
    void add(Primitive p, const glm::mat4& base, glm::vec3 center, glm::vec3 dims, glm::vec4 color) {
        out.push_back({p, glm::scale(glm::translate(base, center), dims), color, false});
    }
    // A box from a to b with a square section of `thick`.
    void segment(const glm::mat4& base, glm::vec3 a, glm::vec3 b, float thick, glm::vec4 color) {
        const glm::vec3 d = b - a;
        const float len = glm::length(d);
        if (len <= 1e-5f) return;
        const glm::vec3 y = d / len;
        const glm::vec3 helper = std::abs(y.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        const glm::vec3 x = glm::normalize(glm::cross(helper, y));
        const glm::vec3 z = glm::cross(x, y);
        glm::mat4 m(1.0f);
        m[0] = glm::vec4(x * thick, 0);
        m[1] = glm::vec4(y * len, 0);
        m[2] = glm::vec4(z * thick, 0);
        m[3] = glm::vec4((a + b) * 0.5f, 1);
        out.push_back({Primitive::cube, base * m, color, false});
    }
};

float ease_out(float x) { return 1.0f - (1.0f - x) * (1.0f - x); }

struct Scheme {
    glm::vec4 cloth, trousers, skin, metal, wood, team, dark;
};

Scheme scheme_of(const Look& look) {
    Scheme s;
    s.cloth = of(look.color);
    s.team = team_color(look.enemy);
    const int lv = std::max(look.level, 1);
    if (look.enemy) {
        s.skin = rgb(0.55f, 0.74f, 0.42f);
        s.trousers = rgb(0.22f, 0.18f, 0.20f);
        s.metal = lv >= 7 ? rgb(0.50f, 0.20f, 0.20f) : rgb(0.36f, 0.34f, 0.38f);
        s.dark = rgb(0.10f, 0.06f, 0.06f);
    } else {
        s.skin = rgb(0.98f, 0.80f, 0.64f);
        s.trousers = shade(s.cloth, 0.55f);
        s.metal = lv >= 9 ? rgb(1.0f, 0.80f, 0.28f) : lv >= 4 ? rgb(0.82f, 0.85f, 0.90f) : rgb(0.60f, 0.62f, 0.66f);
        s.dark = rgb(0.10f, 0.10f, 0.16f);
    }
    s.wood = rgb(0.55f, 0.36f, 0.20f);
    return s;
}

// What the part placements of one unit share: its builder, colours, pose and
// the frames of its figure (standing, falling) and of its leaning body.
struct UnitFrame {
    Builder& b;
    const Scheme& c;
    const Pose& p;
    int lv;
    bool archer;
    glm::mat4 fig;
    glm::mat4 body;
};

// Legs swing about the hips.
void legs(const UnitFrame& u) {
    for (int side = -1; side <= 1; side += 2) {
        const glm::mat4 leg = u.fig * at({0.09f * side, 0.40f, 0}) * rot_x(u.p.legs * side);
        u.b.add(Primitive::cube, leg, {0, -0.18f, 0}, {0.13f, 0.36f, 0.14f}, u.c.trousers);
        u.b.add(Primitive::cube, leg, {0, -0.36f, -0.03f}, {0.15f, 0.08f, 0.20f}, u.c.dark);
    }
}

// Body, belt, head, face.
void torso_and_head(const UnitFrame& u) {
    Builder& b = u.b;
    const Scheme& c = u.c;
    const glm::mat4& body = u.body;
    b.add(Primitive::cube, body, {0, 0.56f, 0}, {0.36f, 0.34f, 0.23f}, c.cloth);
    b.add(Primitive::cube, body, {0, 0.57f, -0.118f}, {0.20f, 0.22f, 0.01f}, shade(c.cloth, 1.18f));
    if (u.lv >= 2) b.add(Primitive::cube, body, {0, 0.42f, 0}, {0.38f, 0.05f, 0.25f}, c.wood);
    b.add(Primitive::sphere, body, {0, 0.87f, 0}, {0.30f, 0.30f, 0.30f}, c.skin);
    for (int side = -1; side <= 1; side += 2)
        b.add(Primitive::cube, body, {0.055f * side, 0.89f, -0.138f}, {0.04f, 0.05f, 0.02f}, c.dark);
}

// Headgear by level: hat or hood, helmet, plume, crown.
void headgear(const UnitFrame& u) {
    Builder& b = u.b;
    const Scheme& c = u.c;
    const glm::mat4& body = u.body;
    const int lv = u.lv;
    if (u.archer) {
        if (lv >= 3)
            b.add(Primitive::cone, body, {0, 1.02f, 0.02f}, {0.34f, 0.28f, 0.34f}, shade(c.cloth, 0.8f));
        else
            b.add(Primitive::cylinder, body, {0, 0.99f, 0}, {0.30f, 0.06f, 0.30f}, shade(c.cloth, 0.8f));
    } else if (lv >= 4) {
        b.add(Primitive::cylinder, body, {0, 0.97f, 0}, {0.33f, 0.14f, 0.33f}, c.metal);
        b.add(Primitive::cube, body, {0, 0.93f, -0.15f}, {0.05f, 0.12f, 0.03f}, c.metal);
    } else if (lv >= 2) {
        // A headband in the team's colour: level 2 reads apart from level 1 at a glance.
        b.add(Primitive::cylinder, body, {0, 0.95f, 0}, {0.32f, 0.07f, 0.32f}, c.team);
    }
    // From level 4 an archer's hood carries a feather in the team's colour.
    if (u.archer && lv >= 4)
        b.add(Primitive::cube, body, {0.11f, 1.13f, 0.08f}, {0.06f, 0.32f, 0.12f}, c.team);
    if (lv >= 8) b.add(Primitive::cube, body, {0, 1.12f, 0.03f}, {0.05f, 0.14f, 0.22f}, c.team);
    if (lv >= (u.archer ? 9 : 10)) {
        const glm::vec4 gold = rgb(1.0f, 0.82f, 0.22f);
        b.add(Primitive::cylinder, body, {0, 1.08f, 0}, {0.24f, 0.07f, 0.24f}, gold);
        for (int i = 0; i < 4; ++i) {
            const float a = kPi * 0.5f * static_cast<float>(i) + kPi * 0.25f;
            b.add(Primitive::cone, body, {0.10f * std::cos(a), 1.15f, 0.10f * std::sin(a)}, {0.06f, 0.08f, 0.06f},
                  gold);
        }
    }
}

// Shoulder plates, cape and quiver by level.
void shoulders_and_back(const UnitFrame& u) {
    Builder& b = u.b;
    const Scheme& c = u.c;
    const glm::mat4& body = u.body;
    const int lv = u.lv;
    if (lv >= 5)
        for (int side = -1; side <= 1; side += 2)
            b.add(Primitive::cube, body, {0.22f * side, 0.72f, 0}, {0.15f, 0.08f, 0.24f}, c.metal);
    if (lv >= 6) {
        const glm::mat4 cape = body * at({0, 0.72f, 0.13f}) * rot_x(10.0f + u.p.legs * 0.2f);
        b.add(Primitive::cube, cape, {0, -0.22f, 0}, {0.34f, 0.46f, 0.025f}, c.team);
    }
    // From level 4 an archer wears a scarf in the team's colour.
    if (u.archer && lv >= 4) b.add(Primitive::cylinder, body, {0, 0.74f, 0}, {0.30f, 0.07f, 0.27f}, c.team);
    if (u.archer && lv >= 2) {
        const glm::mat4 q = body * at({0.09f, 0.62f, 0.15f}) * rot_z(-20.0f);
        b.add(Primitive::cylinder, q, {0, 0, 0}, {0.11f, 0.34f, 0.11f}, c.wood);
        for (int i = -1; i <= 1; ++i)
            b.add(Primitive::cone, q, {0.025f * i, 0.22f, 0}, {0.04f, 0.08f, 0.04f}, rgb(0.95f, 0.95f, 0.92f));
    }
}

// The sword in the right hand and, from level 3, the shield on the left forearm.
void sword_and_shield(const UnitFrame& u, const glm::mat4& arm_r, const glm::mat4& arm_l) {
    Builder& b = u.b;
    const Scheme& c = u.c;
    const int lv = u.lv;
    const float blade = 0.22f + 0.035f * static_cast<float>(lv);
    const glm::mat4 hand = arm_r * at({0, -0.32f, 0}) * rot_x(-12.0f);
    b.add(Primitive::cube, hand, {0, 0, -0.05f}, {0.04f, 0.04f, 0.10f}, c.wood);
    b.add(Primitive::cube, hand, {0, 0, -0.11f}, {0.18f, 0.035f, 0.035f}, lv >= 7 ? rgb(1, 0.8f, 0.25f) : c.metal);
    b.add(Primitive::cube, hand, {0, 0, -0.13f - blade * 0.5f}, {0.05f, 0.018f, blade}, rgb(0.90f, 0.92f, 0.96f));
    if (lv >= 3) {
        // Strapped to the forearm, its face turned to the front while the arm is half raised.
        const glm::mat4 shield = arm_l * at({0, -0.29f, -0.035f}) * rot_x(-145.0f);
        const float r = lv >= 7 ? 0.36f : 0.30f;
        b.add(Primitive::cylinder, shield, {0, 0, 0}, {r, 0.05f, r}, lv >= 7 ? c.metal : c.wood);
        b.add(Primitive::cylinder, shield, {0, 0.03f, 0}, {r * 0.4f, 0.02f, r * 0.4f}, c.team);
    }
}

// The bow stands across the left forearm; its string is pulled back by `draw`.
void bow(const UnitFrame& u, const glm::mat4& arm_l) {
    Builder& b = u.b;
    const Scheme& c = u.c;
    const int lv = u.lv;
    const float reach = 0.26f + 0.02f * static_cast<float>(lv);
    const glm::mat4 hand = arm_l * at({0, -0.34f, 0});
    const glm::vec4 limbs = lv >= 7 ? rgb(0.95f, 0.78f, 0.30f) : c.wood;
    const glm::vec3 grip{0, 0, 0}, top{0, 0.10f, -reach}, bottom{0, 0.10f, reach};
    b.segment(hand, grip, top, 0.04f, limbs);
    b.segment(hand, grip, bottom, 0.04f, limbs);
    const glm::vec3 nock{0, 0.12f + 0.16f * u.p.draw, 0};
    b.segment(hand, top, nock, 0.012f, rgb(0.95f, 0.95f, 0.9f));
    b.segment(hand, bottom, nock, 0.012f, rgb(0.95f, 0.95f, 0.9f));
    if (u.p.nocked) {
        b.segment(hand, nock, {0, -0.30f, 0}, 0.02f, c.wood);
        b.add(Primitive::cube, hand, {0, -0.32f, 0}, {0.045f, 0.06f, 0.045f}, c.metal);
    }
}

// Arms about the shoulders; the right holds the weapon, the left the shield or bow.
void arms(const UnitFrame& u) {
    const glm::mat4 arm_r = u.body * at({-0.23f, 0.70f, 0}) * rot_x(u.p.arm_right);
    const glm::mat4 arm_l = u.body * at({0.23f, 0.70f, 0}) * rot_x(u.p.arm_left);
    for (const glm::mat4* arm : {&arm_r, &arm_l}) {
        u.b.add(Primitive::cube, *arm, {0, -0.15f, 0}, {0.10f, 0.32f, 0.11f}, u.c.cloth);
        u.b.add(Primitive::gem, *arm, {0, -0.32f, 0}, {0.11f, 0.11f, 0.11f}, u.c.skin);
    }
    if (!u.archer)
        sword_and_shield(u, arm_r, arm_l);
    else
        bow(u, arm_l);
}

// The battle ground is the plane y = 0. Enemy units stand a few hundredths
// above or below it (their height under their group comes from their model
// number); drawn, a figure never sinks into it, nor its ring and shadow.
glm::mat4 on_the_ground(glm::mat4 model) {
    model[3].y = std::max(model[3].y, 0.0f);
    return model;
}

// A dead unit falls over backwards, turned toward the side of the screen its
// back is nearer (the camera looks along -z), so that it lies across the view
// whichever way it faced: falling straight back, a unit facing the camera or
// facing away would lie along the line of sight and still read as standing.
glm::mat4 fall_across_the_view(const glm::mat4& root, float degrees) {
    if (degrees == 0.0f) return glm::mat4(1.0f);
    const glm::mat3 to_world(root);
    const glm::vec3 back = to_world * glm::vec3(0, 0, 1);
    const float side = back.x >= 0.0f ? 1.0f : -1.0f;
    // Tipping the head toward world +x (or -x) turns about world -z (or +z).
    glm::vec3 axis = glm::inverse(to_world) * glm::vec3(0, 0, -side);
    axis.y = 0.0f;
    if (glm::length(axis) < 1e-6f) return rot_x(degrees);
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::normalize(axis));
}

void unit(const Look& look, const glm::mat4& model, std::vector<Part>& opaque, std::vector<Part>& translucent) {
    const bool archer = look.shape_as<scenes::Shape>() == scenes::Shape::archer_unit;
    const int lv = std::clamp(look.level, 1, archer ? 9 : 10);
    const Scheme c = scheme_of(look);
    const Pose p = pose_for(look, archer);
    const float k = level_scale(lv);
    const glm::mat4 root = glm::scale(on_the_ground(model), look.size * k);

    Builder ground{translucent};
    ground.add(Primitive::disc, root, {0, 0.012f, 0}, {0.36f, 1, 0.36f}, rgb(0, 0, 0, 0.28f));
    Builder gb{opaque};
    gb.add(Primitive::ring, root, {0, 0.02f, 0}, {0.40f, 1, 0.40f}, c.team);

    Builder b{opaque};
    const glm::mat4 fig = root * at({0, p.lift, 0}) * fall_across_the_view(root, p.fall);
    const glm::mat4 body = fig * at({0, 0.40f, 0}) * rot_x(-p.lean) * at({0, -0.40f, 0});
    const UnitFrame u{b, c, p, lv, archer, fig, body};
    legs(u);
    torso_and_head(u);
    headgear(u);
    shoulders_and_back(u);
    arms(u);
}

void arrow(const Look& look, const glm::mat4& model, std::vector<Part>& out) {
    Builder b{out};
    const glm::mat4 m = glm::scale(model, look.size);
    b.add(Primitive::cube, m, {0, 0, 0}, {0.035f, 0.035f, 0.70f}, of(look.color));
    b.add(Primitive::cone, m * at({0, 0, -0.38f}) * rot_x(-90.0f), {0, 0, 0}, {0.08f, 0.12f, 0.08f},
          rgb(0.80f, 0.82f, 0.88f));
    b.add(Primitive::cube, m, {0, 0, 0.30f}, {0.14f, 0.01f, 0.12f}, rgb(0.95f, 0.95f, 0.95f));
    b.add(Primitive::cube, m, {0, 0, 0.30f}, {0.01f, 0.14f, 0.12f}, rgb(0.95f, 0.95f, 0.95f));
}

void grid(const Look& look, const glm::mat4& model, std::vector<Part>& out) {
    Builder b{out};
    // Fifteen cells: three across the long side's five.
    const bool wide = look.size.x >= look.size.z;
    const int cols = wide ? 5 : 3, rows = wide ? 3 : 5;
    const float w = look.size.x, d = look.size.z;
    const float t = 0.035f * std::min(w / static_cast<float>(cols), d / static_cast<float>(rows));
    const float y = 0.015f;
    const glm::vec4 c = of(look.color);
    for (int i = 0; i <= cols; ++i) {
        const float x = -w * 0.5f + w * static_cast<float>(i) / static_cast<float>(cols);
        const float th = (i == 0 || i == cols) ? t * 2.0f : t;
        b.add(Primitive::cube, model, {x, y, 0}, {th, 0.02f, d + th}, c);
    }
    for (int j = 0; j <= rows; ++j) {
        const float z = -d * 0.5f + d * static_cast<float>(j) / static_cast<float>(rows);
        const float th = (j == 0 || j == rows) ? t * 2.0f : t;
        b.add(Primitive::cube, model, {0, y, z}, {w + th, 0.02f, th}, c);
    }
}

}  // namespace

namespace {

// The bow through one "hit" cycle of the animator. The arrow goes on the
// string at the draw event (the hand arrow shows), the string is pulled until
// the release event (the arrow leaves), then snaps back with a small recoil.
void bow_cycle(Pose& p, float t, float draw_at, float release_at) {
    p.arm_left = 88.0f;
    if (t < draw_at) {
        p.draw = 0.0f;
    } else if (t < release_at) {
        p.nocked = true;
        p.draw = ease_out((t - draw_at) / (release_at - draw_at));
    } else {
        p.draw = std::max(0.0f, 0.5f - (t - release_at) * 5.0f);  // half back at once, slack in 0.1 s
        p.lean = t - release_at < 0.15f ? -6.0f : 0.0f;
    }
    p.arm_right = 80.0f + 10.0f * p.draw;
}

// The sword through one "hit" cycle: the blow falls when the cycle ends (the
// strike routine waits one cycle's length between blows), so the arm comes
// back from the last blow, winds up and comes down to land on the cycle's end.
void sword_cycle(Pose& p, float u) {
    if (u < 0.15f)
        p.arm_right = 35.0f - 15.0f * (u / 0.15f);
    else if (u < 0.7f)
        p.arm_right = 20.0f + 140.0f * ease_out((u - 0.15f) / 0.55f);
    else if (u < 0.8f)
        p.arm_right = 160.0f;
    else
        p.arm_right = 160.0f - 125.0f * ((u - 0.8f) / 0.2f);
    p.arm_left = 55.0f;
    p.lean = u >= 0.8f || u < 0.05f ? 14.0f : 2.0f;
}

}  // namespace

Pose pose_for(const platform::Look& look, bool archer) {
    const std::string_view state = look.pose;
    const float t = look.pose_time;
    Pose p;
    if (state == "run") {
        const float s = std::sin(t * 11.0f);
        p.legs = 34.0f * s;
        p.arm_right = 25.0f - 28.0f * s;
        p.arm_left = 15.0f + 28.0f * s;
        p.lift = 0.05f * std::abs(s);
        p.lean = 10.0f;
    } else if (state == "hit") {
        const float length = look.pose_length > 0.0f ? look.pose_length : 1.0f;
        const float at = std::clamp(t, 0.0f, length);
        if (archer) {
            const auto& ev = look.pose_events;
            const float release_at = ev.empty() ? length : ev.back();
            const float draw_at = ev.size() >= 2 ? ev.front() : 0.0f;
            bow_cycle(p, at, draw_at, release_at);
        } else {
            sword_cycle(p, at / length);
        }
    } else if (state == "die") {
        p.fall = 90.0f * ease_out(std::clamp(t / 0.5f, 0.0f, 1.0f));
        p.arm_right = p.arm_left = 30.0f + 60.0f * std::clamp(t / 0.5f, 0.0f, 1.0f);
    } else if (state == "win") {
        const float s = std::sin(t * 5.5f);
        p.lift = 0.30f * std::abs(s);
        p.arm_right = 165.0f + 12.0f * std::sin(t * 11.0f);
        p.arm_left = 165.0f - 12.0f * std::sin(t * 11.0f);
        p.legs = 8.0f * s;
    } else {  // idle
        p.lift = 0.012f * (std::sin(t * 2.4f) + 1.0f);
        p.arm_right = archer ? 8.0f : 18.0f + 3.0f * std::sin(t * 2.4f);
        p.arm_left = archer ? 20.0f : 40.0f;
    }
    return p;
}

float level_scale(int level) { return 0.86f + 0.05f * static_cast<float>(std::clamp(level, 1, 10) - 1); }

glm::vec4 level_color(int level) {
    static const glm::vec4 colors[10] = {
        {0.72f, 0.52f, 0.36f, 1}, {0.42f, 0.78f, 0.36f, 1}, {0.22f, 0.74f, 0.80f, 1}, {0.30f, 0.48f, 0.98f, 1},
        {0.62f, 0.38f, 0.96f, 1}, {0.94f, 0.38f, 0.78f, 1}, {0.98f, 0.50f, 0.22f, 1}, {0.92f, 0.20f, 0.26f, 1},
        {1.00f, 0.80f, 0.18f, 1}, {0.20f, 0.20f, 0.26f, 1}};
    return colors[std::clamp(level, 1, 10) - 1];
}

glm::vec4 team_color(bool enemy) { return enemy ? rgb(0.90f, 0.20f, 0.18f) : rgb(0.20f, 0.55f, 1.0f); }

float badge_height(const Look& look) { return 1.62f * level_scale(look.level) * look.size.y; }

void build_look(const Look& look, const glm::mat4& model, float time, std::vector<Part>& opaque,
                std::vector<Part>& translucent) {
    Builder b{opaque};
    const glm::vec4 c = of(look.color);
    switch (look.shape_as<scenes::Shape>()) {
        case scenes::Shape::box: b.add(Primitive::cube, model, {0, 0, 0}, look.size, c); break;
        case scenes::Shape::ground:
            opaque.push_back({Primitive::quad, glm::scale(model, glm::vec3(look.size.x, 1, look.size.z)), c, false});
            break;
        case scenes::Shape::board_grid: grid(look, model, opaque); break;
        case scenes::Shape::cell: {
            const float h = std::max(look.size.y, 0.04f);
            b.add(Primitive::cube, model, {0, h * 0.5f, 0}, {look.size.x * 0.94f, h, look.size.z * 0.94f}, c);
            b.add(Primitive::quad, model, {0, h + 0.002f, 0}, {look.size.x * 0.74f, 1, look.size.z * 0.74f},
                  shade(c, 1.12f));
            break;
        }
        case scenes::Shape::cell_highlight:
        case scenes::Shape::cell_merge:
        case scenes::Shape::cell_refuse: build_drop_cue(look, model, time, opaque, translucent); break;
        case scenes::Shape::melee_unit:
        case scenes::Shape::archer_unit: unit(look, model, opaque, translucent); break;
        case scenes::Shape::arrow: arrow(look, model, opaque); break;
    }
}

}  // namespace render

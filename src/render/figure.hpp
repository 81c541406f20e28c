#pragma once
// The 3D looks as lists of coloured primitives: ground, board, cells, arrows
// and the two kinds of unit. A unit is a small jointed figure (legs, body,
// arms, head) whose gear grows with its level, so every level reads at a
// glance: melee units gain a headband, sword, shield, helmet, pauldrons, cape,
// plume and crown; archers a quiver, hood, feather and scarf, longer bow and
// the same trims. Size grows with
// level too, and a numbered badge floats above (drawn with the world UI).
// Enemies wear their own scheme: green skin, dark gear, red trims.
//
// Poses come from the animator's state and the time in it:
//   idle  breathing; run  legs and arms swing; hit  sword strike landing at
//   the cycle's end, or bow drawn from the draw event and loosed at the
//   release event; die  falls over backwards, across the view; win  jumps
//   with arms up.
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "runtime/look.hpp"
#include "render/mesh.hpp"

namespace render {

struct Part {
    Primitive primitive = Primitive::cube;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    bool unlit = false;
};

struct Pose {
    float lift = 0;       // world units the whole figure rises (jump, bob)
    float fall = 0;       // degrees it has toppled backwards about its feet
    float lean = 0;       // degrees the body leans forward
    float legs = 0;       // degrees the legs swing (left forward for positive)
    float arm_right = 0;  // degrees each arm is raised forward from hanging
    float arm_left = 0;
    float draw = 0;       // 0..1 how far an archer's string is pulled
    bool nocked = false;  // an arrow sits on the bow
};

// The pose of a unit from its Look: the animator's state, the time in its
// cycle, the cycle's length and its event times.
[[nodiscard]] Pose pose_for(const platform::Look& look, bool archer);

// Scale of a unit figure of that level (level 1 is 1).
[[nodiscard]] float level_scale(int level);
// The badge colour of a level: each level its own.
[[nodiscard]] glm::vec4 level_color(int level);
// The team colour (ground ring, cape, plume).
[[nodiscard]] glm::vec4 team_color(bool enemy);

// Appends the primitives of a look placed by `model` at game time `time`.
// Translucent parts (glows, shadows) go to `translucent`.
void build_look(const platform::Look& look, const glm::mat4& model, float time, std::vector<Part>& opaque,
                std::vector<Part>& translucent);

// Height of a unit's badge above its feet, in the unit's own units.
[[nodiscard]] float badge_height(const platform::Look& look);

}  // namespace render

#pragma once
// The 3D pass: every shown Look and running ParticleEffect of the loaded
// scenes, seen through the main camera, lit by one sun and a sky/ground
// ambient, flat shaded. Opaque parts first, then translucent ones (glows,
// shadows, particles) without depth writes.
//
// Parts are transformed on the CPU into one vertex buffer and drawn with four
// draw calls (the ground, the other opaque parts, the round opaque ones, the
// translucent ones): a software renderer shades vertices on the calling thread
// and pays for every draw call, so a battle of hundreds of parts must not cost
// hundreds of calls.
#include <glm/glm.hpp>
#include <vector>

#include "runtime/engine.hpp"
#include "render/figure.hpp"
#include "render/gl.hpp"
#include "render/mesh.hpp"
#include "render/shader.hpp"

namespace render {

// A unit's level badge: drawn by the world-UI pass above the unit.
struct Badge {
    glm::vec3 position;  // world, above the head
    float size;          // world units across
    int level;
    bool enemy;
    const platform::Object* unit = nullptr;  // whose badge it is
};

class SceneRenderer {
public:
    [[nodiscard]] bool init(std::string& error);

    // Gathers the frame's parts and badges from the engine (no GL calls).
    void collect(const platform::Engine& engine);
    // Draws them; `view_proj` already includes the window fit.
    void draw(const glm::mat4& view_proj) { draw(opaque_, ground_parts_, translucent_, view_proj); }
    // Draws other parts the same way (unit portraits); the first `ground` opaque ones get the ground's tiles.
    void draw(const std::vector<Part>& opaque, std::size_t ground, const std::vector<Part>& translucent,
              const glm::mat4& view_proj);

    [[nodiscard]] const std::vector<Part>& opaque() const { return opaque_; }
    [[nodiscard]] const std::vector<Part>& translucent() const { return translucent_; }
    [[nodiscard]] const std::vector<Badge>& badges() const { return badges_; }
    // Whether the player holds a unit in a drag this frame.
    [[nodiscard]] bool holding() const { return holding_; }

    ~SceneRenderer();

private:
    struct GpuVertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec4 color;
        float shading;  // 0 lit, 1 unlit
        glm::vec3 round;  // a round shape's place in its square (x, z) and its cut-out radius, or z < 0
    };
    enum class Which { all, square, round };  // the parts of a list one run of the batch takes
    struct Pass {
        Program program;
        GLint u_view_proj = -1;
        [[nodiscard]] bool build(const char* defines, std::string& error);
    };
    void append(const Part* first, const Part* last, Which which);

    MeshLibrary meshes_;
    Pass lit_, ground_, round_;  // the ground's pass adds its tiles; the round one cuts shapes round
    GLuint vao_ = 0, vbo_ = 0;
    std::size_t capacity_ = 0;  // vertices the buffer holds
    std::vector<GpuVertex> batch_;
    std::vector<Part> opaque_, translucent_;
    std::vector<Badge> badges_;
    bool holding_ = false;
    std::size_t ground_parts_ = 0;  // leading opaque parts that are ground (tiled)
};

}  // namespace render

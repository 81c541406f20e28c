#pragma once
// The 3D pass: every shown Look and running ParticleEffect of the loaded
// scenes, seen through the main camera, lit by one sun and a sky/ground
// ambient, flat shaded. Opaque parts first, then translucent ones (glows,
// shadows, particles) without depth writes.
//
// Each part is one instance of its primitive (a model matrix, its normal
// matrix, a colour): the primitives' triangles sit in a buffer made once, the
// frame uploads only the instances, and each run of one primitive is one
// instanced draw (opaque parts grouped by primitive, translucent ones in their
// order), indexed, so that the vertex stage runs once a shared corner. A
// software renderer shades vertices on the calling thread and pays for every
// draw call, so a battle of hundreds of parts costs a few dozen calls, not
// hundreds.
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

    // A window rect (pixels, bottom row 0) that opaque screen UI covers this
    // frame, in a window of `width` x `height`.
    struct Cover {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int width = 0, height = 0;
    };
    // Gathers the frame's parts and badges from the engine (no GL calls).
    // Units wholly behind `cover`, seen through `view_proj`, are left out: a
    // software renderer pays for a unit's triangles even where the depth
    // test rejects every pixel.
    void collect(const platform::Engine& engine, const glm::mat4& view_proj, const Cover& cover);
    void collect(const platform::Engine& engine);  // nothing covered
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
    struct Instance {
        glm::mat4 model;
        glm::vec3 normal[3];  // the normal matrix's columns
        glm::vec4 color;
        glm::vec2 params;     // unlit (1) or lit (0); a round shape's cut-out radius, or < 0
    };
    struct Run {
        Primitive primitive;
        GLsizei first, count;  // instances
    };
    struct Pass {
        Program program;
        GLint u_view_proj = -1;
        [[nodiscard]] bool build(const char* defines, std::string& error);
    };
    void add(const Part& p);
    void add_grouped(const Part* first, const Part* last);
    void add_in_order(const Part* first, const Part* last);
    void point_instances(GLsizei first) const;
    // Draws runs [from, to) with `pass`, or with the lit or the round pass as each run's shape needs.
    void draw_runs(std::size_t from, std::size_t to, const Pass* pass) const;

    MeshLibrary meshes_;
    Pass lit_, ground_, round_;  // the ground's pass adds its tiles; the round one cuts shapes round
    GLuint vao_ = 0, mesh_vbo_ = 0, index_buffer_ = 0, instance_vbo_ = 0;
    GLsizei mesh_first_[static_cast<int>(Primitive::count)] = {};  // each primitive's first index
    GLsizei mesh_count_[static_cast<int>(Primitive::count)] = {};  // and its count of indices
    std::size_t capacity_ = 0;  // instances the buffer holds
    std::vector<Instance> instances_;
    std::vector<Run> runs_;
    std::vector<Part> opaque_, translucent_;
    std::vector<Badge> badges_;
    bool holding_ = false;
    std::size_t ground_parts_ = 0;  // leading opaque parts that are ground (tiled)
};

}  // namespace render

/*
 * Turns enabled looks and started particle effects into lists of parts, and draws such lists as
 * instanced runs over one static mesh buffer. init compiles three variants of one shader pair and
 * uploads the meshes, so it must succeed before anything is drawn. collect refills the part and
 * badge lists, which then stand until its next call. draw flattens part lists into instances_ and
 * runs_, uploads the instances and issues one call per run. Those two are scratch space rebuilt on
 * every draw, so other part lists can be drawn between collect and the scene's own draw without
 * disturbing what was collected.
 */
#include "render/scene_renderer.hpp"

#include <algorithm>

#include "runtime/effects.hpp"
#include "runtime/look.hpp"
#include "render/drop_cues.hpp"
#include "render/feedback.hpp"
#include "render/particles.hpp"
#include "scenes/shapes.hpp"

namespace render {

namespace {

// Faces are flat (each triangle's vertices share its normal), so lighting per
// vertex is exactly lighting per pixel, and the colour is passed flat: a
// software renderer, which runs the fragment stage for every covered pixel,
// then interpolates nothing per pixel. Only the ground (TILED) interpolates its
// position, for its tiles, and the pass that draws round shapes (ROUND: rings,
// discs, and everything translucent, in one draw to keep its order) the place
// in the shape's square, to cut it round.
const char* kVertex = R"(
in vec3 a_position;
in vec3 a_normal;
in vec4 a_model0;
in vec4 a_model1;
in vec4 a_model2;
in vec4 a_model3;
in vec3 a_normal0;
in vec3 a_normal1;
in vec3 a_normal2;
in vec4 a_color;
in vec2 a_params;  // unlit (1) or lit (0); a round shape's cut-out radius, or < 0
uniform mat4 u_view_proj;
flat out vec4 v_color;
#ifdef TILED
out vec2 v_ground;
#endif
#ifdef ROUND
out vec2 v_round;
flat out float v_inner;
#endif
void main() {
    vec4 world = mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0);
    vec3 n = normalize(mat3(a_normal0, a_normal1, a_normal2) * a_normal);
    vec3 sun = normalize(vec3(-0.35, 0.85, 0.40));
    float diffuse = max(dot(n, sun), 0.0);
    vec3 ambient = mix(vec3(0.42, 0.36, 0.34), vec3(0.70, 0.78, 0.95), n.y * 0.5 + 0.5);
    vec3 c = a_color.rgb;
    vec3 lit = c * (ambient * 0.55 + diffuse * vec3(0.78, 0.74, 0.68));
    v_color = vec4(a_params.x > 0.5 ? c : lit, a_color.a);
#ifdef TILED
    v_ground = world.xz;
#endif
#ifdef ROUND
    v_round = a_position.xz;
    v_inner = a_params.y;
#endif
    gl_Position = u_view_proj * world;
}
)";

// Round shapes are cut by comparing squared distances, which saves a square root: with v_inner
// 0.8, pixels whose r is below 0.64 or above 1 are dropped, leaving a ring. Ground tiles are 2
// world units wide: the point (3, 5) falls in tile (1, 2), whose odd sum keeps full brightness,
// while (1, 1) falls in tile (0, 0) and is darkened to 0.95.
const char* kFragment = R"(
flat in vec4 v_color;
#ifdef TILED
in vec2 v_ground;
#endif
#ifdef ROUND
in vec2 v_round;
flat in float v_inner;
#endif
out vec4 frag;
void main() {
#ifdef ROUND
    if (v_inner >= 0.0) {
        float r = dot(v_round, v_round);
        if (r > 1.0 || r < v_inner * v_inner) discard;
    }
#endif
    vec4 c = v_color;
#ifdef TILED
    vec2 tile = floor(v_ground * 0.5);
    c.rgb *= 0.95 + 0.05 * mod(tile.x + tile.y, 2.0);
#endif
    frag = c;
}
)";

// Attribute locations: the mesh's two, then the instance's.
enum : GLuint { kPosition, kNormal, kModel, kNormalMatrix = kModel + 4, kColor = kNormalMatrix + 3, kParams };

}  // namespace

// Needs the GL context still current. A name of 0 was never generated, so an object whose init
// failed or never ran makes no GL calls here.
SceneRenderer::~SceneRenderer() {
    if (mesh_vbo_) gl::DeleteBuffers(1, &mesh_vbo_);
    if (index_buffer_) gl::DeleteBuffers(1, &index_buffer_);
    if (instance_vbo_) gl::DeleteBuffers(1, &instance_vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
}

// The defines go in front of both stages, so each must end with a newline. All variants bind the
// same attribute locations, which lets one vertex array serve the three programs.
bool SceneRenderer::Pass::build(const char* defines, std::string& error) {
    const std::string vertex = std::string(defines) + kVertex, fragment = std::string(defines) + kFragment;
    if (!program.build(vertex.c_str(), fragment.c_str(),
                       {{kPosition, "a_position"},
                        {kNormal, "a_normal"},
                        {kModel, "a_model0"},
                        {kModel + 1, "a_model1"},
                        {kModel + 2, "a_model2"},
                        {kModel + 3, "a_model3"},
                        {kNormalMatrix, "a_normal0"},
                        {kNormalMatrix + 1, "a_normal1"},
                        {kNormalMatrix + 2, "a_normal2"},
                        {kColor, "a_color"},
                        {kParams, "a_params"}},
                       error))
        return false;
    u_view_proj = program.uniform("u_view_proj");
    return true;
}

bool SceneRenderer::init(std::string& error) {
    if (!lit_.build("", error) || !ground_.build("#define TILED 1\n", error) ||
        !round_.build("#define ROUND 1\n", error))
        return false;
    // Every primitive's shared vertices, one after another, in one buffer made
    // once, and their triangles' indices (into that whole buffer) in another.
    std::vector<Vertex> all;
    // Indices are 16 bits wide and count into the joint vertex buffer, so all primitives together
    // may have at most 65536 vertices; a larger base would wrap in the casts below.
    std::vector<std::uint16_t> indices;
    for (int i = 0; i < static_cast<int>(Primitive::count); ++i) {
        const SharedMesh mesh = share_vertices(meshes_[static_cast<Primitive>(i)]);
        mesh_first_[i] = static_cast<GLsizei>(indices.size());
        mesh_count_[i] = static_cast<GLsizei>(mesh.indices.size());
        // Shifts the mesh's own indices to where its vertices land. If the first mesh has 24
        // vertices and 36 indices, the second starts at index 36 and its index 0 becomes 24.
        const auto base = static_cast<std::uint16_t>(all.size());
        for (const std::uint16_t k : mesh.indices) indices.push_back(static_cast<std::uint16_t>(base + k));
        all.insert(all.end(), mesh.vertices.begin(), mesh.vertices.end());
    }
    gl::GenVertexArrays(1, &vao_);
    // Bound before the buffers and attributes are set up, because the vertex array records the
    // index buffer binding and the attribute state.
    gl::BindVertexArray(vao_);
    gl::GenBuffers(1, &mesh_vbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, mesh_vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Vertex)), all.data(), GL_STATIC_DRAW);
    gl::GenBuffers(1, &index_buffer_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);  // kept by the vertex array
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                   indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    gl::EnableVertexAttribArray(kPosition);
    gl::VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    gl::EnableVertexAttribArray(kNormal);
    gl::VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    gl::GenBuffers(1, &instance_vbo_);
    // Relies on the instance locations being contiguous, 2 to 10. A divisor of 1 advances them
    // once per instance instead of once per vertex. Their pointers are left to point_instances,
    // since they change with every run.
    for (GLuint a = kModel; a <= kParams; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    return true;
}

// Points the instance attributes at the run of instances from `first` on.
void SceneRenderer::point_instances(GLsizei first) const {
    // The instance buffer must be bound to GL_ARRAY_BUFFER, as each pointer call captures that
    // binding. Moving the pointers stands in for a base instance: with an Instance of 124 bytes, a
    // run starting at instance 10 reads from byte 1240.
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
    auto at = [&](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
    // A matrix attribute takes one location per column.
    for (GLuint c = 0; c < 4; ++c)
        gl::VertexAttribPointer(kModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                                at(offsetof(Instance, model) + c * sizeof(glm::vec4)));
    for (GLuint c = 0; c < 3; ++c)
        gl::VertexAttribPointer(kNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, stride,
                                at(offsetof(Instance, normal) + c * sizeof(glm::vec3)));
    gl::VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    gl::VertexAttribPointer(kParams, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, params)));
}

namespace {

// Whether everything a unit may draw, in any pose, with its badge above it,
// lies inside `cover`. A box round the unit's feet, wider and taller than
// its figure (a sword's reach, a fall, a jump, the badge) is tested.
bool behind(const platform::Look& look, const glm::mat4& world, const glm::mat4& view_proj,
            const SceneRenderer::Cover& cover) {
    // An empty cover hides nothing; this is what makes the collect overload without a cover keep
    // every unit.
    if (cover.x1 <= cover.x0 || cover.y1 <= cover.y0 || cover.width <= 0 || cover.height <= 0) return false;
    // The longest axis is used, so a unit scaled unevenly or turned still fits inside the box,
    // which is aligned to the world axes.
    const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                  glm::length(glm::vec3(world[2]))});
    const float k = level_scale(look.level) * scale;
    // With k and the look's size all 1, the box reaches 1.6 to each side of the feet, 0.3 below
    // them and 3.2 above.
    const float r = 1.6f * k * std::max(look.size.x, look.size.z), top = 3.2f * k * look.size.y;
    const glm::vec3 feet(world[3]);
    for (const float y : {-0.3f * k * look.size.y, top})
        for (const float x : {-r, r})
            for (const float z : {-r, r}) {
                const glm::vec4 p = view_proj * glm::vec4(feet + glm::vec3(x, y, z), 1.0f);
                // A corner at or behind the camera plane has no usable projection, so the unit is
                // kept.
                if (p.w <= 0.0f) return false;
                // Maps -1..1 to pixels: 0.5 in a window 1280 wide gives 960. Height is not
                // flipped, because the cover also counts rows from the bottom.
                const float wx = (p.x / p.w * 0.5f + 0.5f) * static_cast<float>(cover.width);
                const float wy = (p.y / p.w * 0.5f + 0.5f) * static_cast<float>(cover.height);
                // One corner outside is enough to keep the unit. With all corners in front of the
                // camera, the projected box lies within their hull, so eight corners inside the
                // rectangle mean the whole box is inside.
                if (wx < cover.x0 || wx > cover.x1 || wy < cover.y0 || wy > cover.y1) return false;
            }
    return true;
}

}  // namespace

// The identity matrix is never used, since the empty cover ends the test before any projection.
void SceneRenderer::collect(const platform::Engine& engine) { collect(engine, glm::mat4(1.0f), Cover{}); }

void SceneRenderer::collect(const platform::Engine& engine, const glm::mat4& view_proj, const Cover& cover) {
    opaque_.clear();
    translucent_.clear();
    badges_.clear();
    holding_ = false;
    const float time = static_cast<float>(engine.time());
    const auto looks = engine.find_components<platform::Look>();
    // Ground first: it is drawn with its tile pattern.
    for (const platform::Look* l : looks)
        if (l->enabled && l->shape_as<scenes::Shape>() == scenes::Shape::ground)
            build_look(*l, l->object().world_matrix(), time, opaque_, translucent_);
    // Must be taken before the second loop appends other parts, because draw splits the opaque
    // list at this index.
    ground_parts_ = opaque_.size();
    for (const platform::Look* l : looks) {
        if (!l->enabled || l->shape_as<scenes::Shape>() == scenes::Shape::ground) continue;
        glm::mat4 m = l->object().world_matrix();
        if (l->held) {
            // The shadow is built from the unlifted matrix, so it has to come before m is replaced
            // by the held one.
            build_held_shadow(*l, m, translucent_);
            m = held_model(*l, m);
            holding_ = true;
        }
        const scenes::Shape shape = l->shape_as<scenes::Shape>();
        const bool is_unit = shape == scenes::Shape::melee_unit || shape == scenes::Shape::archer_unit;
        // A held unit is always kept. Skipping here also drops the unit's flash, merge ring and
        // badge.
        if (is_unit && !l->held && behind(*l, l->object().world_matrix(), view_proj, cover)) continue;
        // Remembers where this look's opaque parts begin, so that the flash can be limited to
        // them.
        const std::size_t first = opaque_.size();
        if (is_unit) m = feedback_model(*l, m, engine.time());
        build_look(*l, m, time, opaque_, translucent_);
        if (is_unit) {
            flash_parts(*l, engine.time(), opaque_, first);
            // Takes the object's own matrix rather than m, so the ring does not follow the held or
            // feedback movement.
            build_merge_ring(*l, l->object().world_matrix(), engine.time(), translucent_);
        }
        if (shape == scenes::Shape::arrow) build_arrow_trail(*l, m, translucent_);
        // Units at level 0 and dying ones get no badge. The height is transformed by m, so the
        // badge moves with the figure, including its lift in the current pose.
        if (is_unit && l->level > 0 && l->pose != "die") {
            const float h = badge_height(*l) + pose_for(*l, false).lift * l->size.y;
            badges_.push_back({glm::vec3(m * glm::vec4(0, h, 0, 1)), 0.34f * l->size.x, l->level, l->enemy,
                               &l->object()});
        }
    }
    for (const platform::ParticleEffect* fx : engine.find_components<platform::ParticleEffect>()) {
        if (fx->started_at() < 0) continue;
        build_burst(fx->kind, fx->color, fx->duration, static_cast<float>(engine.time() - fx->started_at()),
                    fx->object().position(), translucent_);
    }
}

void SceneRenderer::add(const Part& p) {
    // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2, 1, 1)
    // turns the normal (1, 1, 0) into (0.5, 1, 0), and the shader restores its length. The matrix
    // must be invertible, so no axis may be scaled to zero.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(p.model)));
    instances_.push_back({p.model, {normal[0], normal[1], normal[2]}, p.color,
                          glm::vec2(p.unlit ? 1.0f : 0.0f, round_inner(p.primitive))});
}

void SceneRenderer::add_grouped(const Part* first, const Part* last) {
    // Opaque parts may be drawn in any order (the depth test sorts them out):
    // one run of each primitive.
    for (int i = 0; i < static_cast<int>(Primitive::count); ++i) {
        const auto primitive = static_cast<Primitive>(i);
        const auto start = static_cast<GLsizei>(instances_.size());
        for (const Part* p = first; p != last; ++p)
            if (p->primitive == primitive) add(*p);
        // For parts of primitives A, B, A this yields a run of two A from the start and then one
        // B. Primitives without parts add no run, so no empty draw is issued.
        const auto count = static_cast<GLsizei>(instances_.size()) - start;
        if (count > 0) runs_.push_back({primitive, start, count});
    }
}

void SceneRenderer::add_in_order(const Part* first, const Part* last) {
    // Blended parts keep their order: a run is a stretch of one primitive.
    for (const Part* p = first; p != last; ++p) {
        if (runs_.empty() || runs_.back().primitive != p->primitive ||
            runs_.back().first + runs_.back().count != static_cast<GLsizei>(instances_.size()))
            runs_.push_back({p->primitive, static_cast<GLsizei>(instances_.size()), 0});
        add(*p);
        ++runs_.back().count;
    }
}

void SceneRenderer::draw_runs(std::size_t from, std::size_t to, const Pass* pass) const {
    // Starts as null because the program current at entry is unknown; the first run therefore
    // selects its own, and later runs switch only when the pass changes.
    const Pass* in_use = nullptr;
    for (std::size_t r = from; r < to; ++r) {
        const Run& run = runs_[r];
        const auto i = static_cast<int>(run.primitive);
        // Without a pass given, a run of round shapes takes the round one.
        const Pass* p = pass ? pass : round_inner(run.primitive) >= 0.0f ? &round_ : &lit_;
        if (p != in_use) {
            p->program.use();
            in_use = p;
        }
        point_instances(run.first);
        // The index offset is in bytes: a mesh whose first index is 36 starts at byte 72.
        gl::DrawElementsInstanced(GL_TRIANGLES, mesh_count_[i], GL_UNSIGNED_SHORT,
                                  reinterpret_cast<const void*>(static_cast<std::size_t>(mesh_first_[i]) * sizeof(std::uint16_t)),
                                  run.count);
    }
}

void SceneRenderer::draw(const std::vector<Part>& opaque, std::size_t ground, const std::vector<Part>& translucent,
                         const glm::mat4& view_proj) {
    instances_.clear();
    runs_.clear();
    // Keeps the pointer split below within the list when a caller passes a larger count.
    ground = std::min(ground, opaque.size());
    const Part* parts = opaque.data();
    add_grouped(parts, parts + ground);
    const std::size_t ground_runs = runs_.size();
    add_grouped(parts + ground, parts + opaque.size());
    const std::size_t translucent_runs = runs_.size();
    add_in_order(translucent.data(), translucent.data() + translucent.size());
    // Returns before any GL state is touched.
    if (instances_.empty()) return;

    gl::BindVertexArray(vao_);
    // Must stay bound through the draw_runs calls, since point_instances reads from this binding.
    gl::BindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance));
    if (instances_.size() > capacity_) {
        // Grows by half beyond the need, so that slowly rising counts do not reallocate each
        // frame: 200 instances reserve 300, and the storage is then reused until a frame needs
        // more.
        capacity_ = instances_.size() + instances_.size() / 2;
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Instance)), nullptr,
                       GL_DYNAMIC_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
    // Uniforms belong to a program and are set on the one in use, so each pass gets the matrix
    // separately.
    for (const Pass* pass : {&ground_, &lit_, &round_}) {
        pass->program.use();
        set_uniform(pass->u_view_proj, view_proj);
    }

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::Disable(GL_BLEND);
    draw_runs(0, ground_runs, &ground_);
    draw_runs(ground_runs, translucent_runs, nullptr);
    // Culling is off for the blended shapes, so they show from both sides.
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Alpha has its own source factor of one, so drawing over an opaque target leaves it opaque:
    // 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour's factors would give 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Depth testing stays on, so nearer opaque parts still hide these, but a blended part does not
    // block one drawn after it.
    gl::DepthMask(GL_FALSE);
    // Everything translucent in one pass that can cut shapes round, to keep its order.
    draw_runs(translucent_runs, runs_.size(), &round_);
    // Depth writes must be back on, because the mask also applies to clearing the depth buffer.
    // Blending is left enabled and depth testing off for whatever draws next.
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_DEPTH_TEST);
    gl::BindVertexArray(0);
}

}  // namespace render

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
in vec4 a_color;
in float a_shading;
in vec3 a_round;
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
    vec3 n = normalize(a_normal);
    vec3 sun = normalize(vec3(-0.35, 0.85, 0.40));
    float diffuse = max(dot(n, sun), 0.0);
    vec3 ambient = mix(vec3(0.42, 0.36, 0.34), vec3(0.70, 0.78, 0.95), n.y * 0.5 + 0.5);
    vec3 c = a_color.rgb;
    vec3 lit = c * (ambient * 0.55 + diffuse * vec3(0.78, 0.74, 0.68));
    v_color = vec4(a_shading > 0.5 ? c : lit, a_color.a);
#ifdef TILED
    v_ground = a_position.xz;
#endif
#ifdef ROUND
    v_round = a_round.xy;
    v_inner = a_round.z;
#endif
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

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

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
}

bool SceneRenderer::Pass::build(const char* defines, std::string& error) {
    const std::string vertex = std::string(defines) + kVertex, fragment = std::string(defines) + kFragment;
    if (!program.build(vertex.c_str(), fragment.c_str(),
                       {{0, "a_position"}, {1, "a_normal"}, {2, "a_color"}, {3, "a_shading"}, {4, "a_round"}}, error))
        return false;
    u_view_proj = program.uniform("u_view_proj");
    return true;
}

bool SceneRenderer::init(std::string& error) {
    if (!lit_.build("", error) || !ground_.build("#define TILED 1\n", error) ||
        !round_.build("#define ROUND 1\n", error))
        return false;
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, shading)));
    gl::EnableVertexAttribArray(4);
    gl::VertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, round)));
    gl::BindVertexArray(0);
    return true;
}

void SceneRenderer::collect(const platform::Engine& engine) {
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
    ground_parts_ = opaque_.size();
    for (const platform::Look* l : looks) {
        if (!l->enabled || l->shape_as<scenes::Shape>() == scenes::Shape::ground) continue;
        glm::mat4 m = l->object().world_matrix();
        if (l->held) {
            build_held_shadow(*l, m, translucent_);
            m = held_model(*l, m);
            holding_ = true;
        }
        const scenes::Shape shape = l->shape_as<scenes::Shape>();
        const bool is_unit = shape == scenes::Shape::melee_unit || shape == scenes::Shape::archer_unit;
        const std::size_t first = opaque_.size();
        if (is_unit) m = feedback_model(*l, m, engine.time());
        build_look(*l, m, time, opaque_, translucent_);
        if (is_unit) {
            flash_parts(*l, engine.time(), opaque_, first);
            build_merge_ring(*l, l->object().world_matrix(), engine.time(), translucent_);
        }
        if (shape == scenes::Shape::arrow) build_arrow_trail(*l, m, translucent_);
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

void SceneRenderer::append(const Part* first, const Part* last, Which which) {
    for (const Part* p = first; p != last; ++p) {
        const float inner = round_inner(p->primitive);
        if ((which == Which::square && inner >= 0.0f) || (which == Which::round && inner < 0.0f)) continue;
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(p->model)));
        const float s = p->unlit ? 1.0f : 0.0f;
        for (const Vertex& v : meshes_[p->primitive]) {
            batch_.push_back({glm::vec3(p->model * glm::vec4(v.position, 1.0f)), glm::normalize(normal * v.normal),
                              p->color, s, glm::vec3(v.position.x, v.position.z, inner)});
        }
    }
}

void SceneRenderer::draw(const std::vector<Part>& opaque, std::size_t ground, const std::vector<Part>& translucent,
                         const glm::mat4& view_proj) {
    batch_.clear();
    ground = std::min(ground, opaque.size());
    append(opaque.data(), opaque.data() + ground, Which::all);
    const auto ground_count = static_cast<GLsizei>(batch_.size());
    append(opaque.data() + ground, opaque.data() + opaque.size(), Which::square);
    const auto square_count = static_cast<GLsizei>(batch_.size());
    append(opaque.data() + ground, opaque.data() + opaque.size(), Which::round);
    const auto opaque_count = static_cast<GLsizei>(batch_.size());
    append(translucent.data(), translucent.data() + translucent.size(), Which::all);
    const auto translucent_count = static_cast<GLsizei>(batch_.size()) - opaque_count;
    if (batch_.empty()) return;

    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto bytes = static_cast<GLsizeiptr>(batch_.size() * sizeof(GpuVertex));
    if (batch_.size() > capacity_) {
        capacity_ = batch_.size() + batch_.size() / 2;
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(GpuVertex)), nullptr,
                       GL_DYNAMIC_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, bytes, batch_.data());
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
    if (ground_count > 0) {
        ground_.program.use();
        gl::DrawArrays(GL_TRIANGLES, 0, ground_count);
    }
    lit_.program.use();
    gl::DrawArrays(GL_TRIANGLES, ground_count, square_count - ground_count);
    // The round pass draws the round opaque parts and then all translucent ones.
    round_.program.use();
    if (opaque_count > square_count) gl::DrawArrays(GL_TRIANGLES, square_count, opaque_count - square_count);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    if (translucent_count > 0) gl::DrawArrays(GL_TRIANGLES, opaque_count, translucent_count);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_DEPTH_TEST);
    gl::BindVertexArray(0);
}

}  // namespace render

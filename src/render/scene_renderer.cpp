#include "render/scene_renderer.hpp"

#include "platform/effects.hpp"
#include "platform/look.hpp"
#include "render/particles.hpp"

namespace render {

namespace {

const char* kVertex = R"(
in vec3 a_position;
in vec3 a_normal;
uniform mat4 u_model;
uniform mat4 u_view_proj;
out vec3 v_normal;
out vec3 v_world;
void main() {
    vec4 w = u_model * vec4(a_position, 1.0);
    v_world = w.xyz;
    v_normal = mat3(transpose(inverse(u_model))) * a_normal;
    gl_Position = u_view_proj * w;
}
)";

const char* kFragment = R"(
in vec3 v_normal;
in vec3 v_world;
uniform vec4 u_color;
uniform float u_unlit;
uniform float u_checker;
out vec4 frag;
void main() {
    vec3 n = normalize(v_normal);
    vec3 sun = normalize(vec3(-0.35, 0.85, 0.40));
    float diffuse = max(dot(n, sun), 0.0);
    vec3 ambient = mix(vec3(0.42, 0.36, 0.34), vec3(0.70, 0.78, 0.95), n.y * 0.5 + 0.5);
    vec3 c = u_color.rgb;
    if (u_checker > 0.5) {
        vec2 tile = floor(v_world.xz * 0.5);
        c *= 0.95 + 0.05 * mod(tile.x + tile.y, 2.0);
    }
    vec3 lit = c * (ambient * 0.55 + diffuse * vec3(0.78, 0.74, 0.68));
    frag = vec4(mix(lit, c, u_unlit), u_color.a);
}
)";

}  // namespace

bool SceneRenderer::init(std::string& error) {
    if (!program_.build(kVertex, kFragment, {{0, "a_position"}, {1, "a_normal"}}, error)) return false;
    u_model_ = program_.uniform("u_model");
    u_view_proj_ = program_.uniform("u_view_proj");
    u_color_ = program_.uniform("u_color");
    u_unlit_ = program_.uniform("u_unlit");
    u_checker_ = program_.uniform("u_checker");
    meshes_.upload();
    return true;
}

void SceneRenderer::collect(const platform::Engine& engine) {
    opaque_.clear();
    translucent_.clear();
    badges_.clear();
    const float time = static_cast<float>(engine.time());
    const auto looks = engine.find_components<platform::Look>();
    // Ground first: it is drawn with its tile pattern.
    for (const platform::Look* l : looks)
        if (l->enabled && l->shape == platform::Look::Shape::ground)
            build_look(*l, l->object().world_matrix(), time, opaque_, translucent_);
    ground_parts_ = opaque_.size();
    for (const platform::Look* l : looks) {
        if (!l->enabled || l->shape == platform::Look::Shape::ground) continue;
        const glm::mat4 m = l->object().world_matrix();
        build_look(*l, m, time, opaque_, translucent_);
        const bool is_unit =
            l->shape == platform::Look::Shape::melee_unit || l->shape == platform::Look::Shape::archer_unit;
        if (is_unit && l->level > 0 && l->pose != "die") {
            const float h = badge_height(*l) + pose_for(l->pose, l->pose_time, false).lift * l->size.y;
            badges_.push_back({glm::vec3(m * glm::vec4(0, h, 0, 1)), 0.34f * l->size.x, l->level, l->enemy});
        }
    }
    for (const platform::ParticleEffect* fx : engine.find_components<platform::ParticleEffect>()) {
        if (fx->started_at() < 0) continue;
        build_burst(fx->kind, fx->color, fx->duration, static_cast<float>(engine.time() - fx->started_at()),
                    fx->object().position(), translucent_);
    }
}

void SceneRenderer::draw_parts(const Part* first, const Part* last) {
    for (const Part* it = first; it != last; ++it) {
        const Part& p = *it;
        set_uniform(u_model_, p.model);
        set_uniform(u_color_, p.color);
        set_uniform(u_unlit_, p.unlit ? 1.0f : 0.0f);
        meshes_.draw(p.primitive);
    }
}

void SceneRenderer::draw(const glm::mat4& view_proj) {
    program_.use();
    meshes_.bind();
    set_uniform(u_view_proj_, view_proj);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::Disable(GL_BLEND);
    set_uniform(u_checker_, 1.0f);
    draw_parts(opaque_.data(), opaque_.data() + ground_parts_);
    set_uniform(u_checker_, 0.0f);
    draw_parts(opaque_.data() + ground_parts_, opaque_.data() + opaque_.size());
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    draw_parts(translucent_.data(), translucent_.data() + translucent_.size());
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_DEPTH_TEST);
    gl::BindVertexArray(0);
}

}  // namespace render

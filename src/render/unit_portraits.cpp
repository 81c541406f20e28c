/*
 * Renders small unit figures to textures and caches them by shape, level, pixel size and packed
 * colour. In a frame, prepare() must come before texture(), with the same scale, since both derive
 * their key from it; texture() merely looks up what prepare() stored. end_frame() then evicts
 * pictures or resets their used flags. All renders share one multisized target that grows as
 * needed, and prepare() puts back the framebuffer that was bound. Everything that creates or frees
 * textures needs the GL context current, the destructor included.
 */
#include "render/unit_portraits.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "render/figure.hpp"
#include "render/mesh.hpp"

namespace render {

using platform::Look;

namespace {

// Must divide the sides made in key_of() evenly, so that the reduction in render() averages whole
// blocks.
constexpr int kSupersample = 2;    // drawn at this many pixels per window pixel, then averaged
// Limits the supersampled side, so a finished picture is at most 512 texels a side and is
// stretched beyond that.
constexpr int kMaxSide = 1024;     // texels
constexpr std::size_t kKeep = 48;  // pictures kept before unshown ones are dropped

// Rounds each channel to 8 bits, red in the top byte: 0.5 becomes 128. Colours that round alike
// share one picture, drawn in the colour that came first.
std::uint32_t pack(platform::Color c) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

// Built on the first call and shared by every later one, so fitting a portrait does not rebuild
// the meshes.
const MeshLibrary& meshes() {
    static const MeshLibrary library;
    return library;
}

}  // namespace

std::optional<scenes::Shape> unit_sprite(std::string_view sprite) {
    if (sprite == "melee_unit") return scenes::Shape::melee_unit;
    if (sprite == "archer_unit") return scenes::Shape::archer_unit;
    return std::nullopt;
}

// Measures the posed parts in view space, then builds an orthographic box around them. With no
// parts there are no bounds to fit, and the projection stays the identity.
Portrait portrait_of(scenes::Shape shape, int level, platform::Color cloth, float aspect) {
    Look look(shape, cloth);
    look.level = std::max(level, 1);
    look.pose = "idle";
    look.pose_time = 0.0f;
    // Faces look down -z; turn it towards a camera on +z, a little to one side.
    const glm::mat4 model = glm::rotate(glm::mat4(1.0f), glm::radians(212.0f), glm::vec3(0, 1, 0));
    Portrait out;
    std::vector<Part> translucent;  // the ground shadow: no ground here
    build_look(look, model, 0.0f, out.parts, translucent);

    // The eye is 5 units from a target at height 0.6, raised 12 degrees: about (0, 1.64, 4.89).
    const glm::mat4 view =
        glm::lookAt(glm::vec3(0, 0.6f + 5.0f * std::sin(glm::radians(12.0f)), 5.0f * std::cos(glm::radians(12.0f))),
                    glm::vec3(0, 0.6f, 0), glm::vec3(0, 1, 0));
    // Inverted bounds, so the first point replaces both.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Part& p : out.parts) {
        const glm::mat4 m = view * p.model;
        for (const glm::vec3& point : meshes().outline(p.primitive)) {
            const glm::vec3 v(m * glm::vec4(point, 1.0f));
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
    }
    if (out.parts.empty()) return out;
    // Fit the figure's box into the aspect with a small margin, centred.
    const float margin = 1.04f;
    float hx = (hi.x - lo.x) * 0.5f * margin, hy = (hi.y - lo.y) * 0.5f * margin;
    // Keeps the division by aspect below away from zero.
    aspect = std::max(aspect, 0.05f);
    // Only the short side grows, so nothing is cropped or distorted. Half sizes 0.5 x 1 at aspect
    // 1 become 1 x 1; at aspect 0.25 they become 0.5 x 2.
    if (hx / hy > aspect)
        hy = hx / aspect;
    else
        hx = hy * aspect;
    const glm::vec2 c{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    // View space looks down -z, so the nearest point has the largest z: z from -6 to -4 gives
    // planes at 3 and 7, one unit of slack at each end.
    out.view_proj = glm::ortho(c.x - hx, c.x + hx, c.y - hy, c.y + hy, -hi.z - 1.0f, -lo.z + 1.0f) * view;
    return out;
}

// Collisions cost only time, as the map still compares whole keys.
std::size_t UnitPortraits::KeyHash::operator()(const Key& k) const {
    std::size_t h = static_cast<std::size_t>(k.color);
    for (int v : {k.shape, k.level, k.width, k.height}) h = h * 1000003u ^ static_cast<std::size_t>(v);
    return h;
}

void UnitPortraits::clear() {
    for (auto& [k, e] : entries_) gl::DeleteTextures(1, &e.texture);
    entries_.clear();
}

UnitPortraits::~UnitPortraits() {
    clear();
    if (color_) gl::DeleteRenderbuffers(1, &color_);
    if (depth_) gl::DeleteRenderbuffers(1, &depth_);
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    if (out_fbo_) gl::DeleteFramebuffers(1, &out_fbo_);
}

std::optional<UnitPortraits::Key> UnitPortraits::key_of(const platform::UiDraw& d, float px_per_ref) {
    if (d.kind != platform::UiDraw::shape || !d.image) return std::nullopt;
    const auto shape = unit_sprite(d.image->sprite);
    if (!shape) return std::nullopt;
    auto side = [&](float ref) {
        // Rounds to window pixels before doubling, so the side stays even: 50 units at 1.5 give
        // 75, then 150, and the final texture is 75 wide again.
        return std::clamp(static_cast<int>(std::lround(ref * px_per_ref)) * kSupersample, 4, kMaxSide);
    };
    return Key{static_cast<int>(*shape), std::max(d.image->sprite_level, 1), side(d.rect.w), side(d.rect.h),
               pack(d.image->color)};
}

void UnitPortraits::prepare(SceneRenderer& scene, const std::vector<platform::UiDraw>& screen, float px_per_ref) {
    GLint bound = 0;
    bool saved = false;
    for (const platform::UiDraw& d : screen) {
        const auto k = key_of(d, px_per_ref);
        if (!k) continue;
        auto it = entries_.find(*k);
        if (it != entries_.end()) {
            // Marks it as shown this frame, which keeps it through end_frame(). A repeated card
            // also lands here, on the entry its first copy made.
            it->second.used = true;
            continue;
        }
        // The binding is queried on the first miss only, so a frame with every picture cached
        // makes no GL calls here.
        if (!saved) {
            gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            saved = true;
        }
        const GLuint t = render(scene, *k, d.image->color);
        // A failed render is not stored, so it is tried again next frame and texture() returns 0
        // meanwhile.
        if (t) entries_.emplace(*k, Entry{t, true});
    }
    if (saved) gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

GLuint UnitPortraits::render(SceneRenderer& scene, const Key& k, platform::Color cloth) {
    // Drawn at kSupersample times the shown size into a kept target, then
    // averaged down into a texture of the shown size: the picture keeps its
    // smooth edges and holds a fifth of the texels of a supersampled texture
    // with its mipmaps.
    if (!fbo_) gl::GenFramebuffers(1, &fbo_);
    if (!out_fbo_) gl::GenFramebuffers(1, &out_fbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (k.width > target_w_ || k.height > target_h_) {
        // Each axis grows separately and never shrinks: 200x300 followed by 300x100 leaves
        // 300x300. Smaller pictures use the lower left corner, through the viewport.
        target_w_ = std::max(target_w_, k.width);
        target_h_ = std::max(target_h_, k.height);
        if (!color_) gl::GenRenderbuffers(1, &color_);
        if (!depth_) gl::GenRenderbuffers(1, &depth_);
        gl::BindRenderbuffer(GL_RENDERBUFFER, color_);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, target_w_, target_h_);
        gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target_w_, target_h_);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return 0;
    gl::Viewport(0, 0, k.width, k.height);
    // Clears to zero alpha, so the picture is transparent around the figure.
    gl::ClearColor(0, 0, 0, 0);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Portrait p = portrait_of(static_cast<scenes::Shape>(k.shape), k.level, cloth,
                                   static_cast<float>(k.width) / static_cast<float>(k.height));
    scene.draw(p.parts, 0, {}, p.view_proj);

    const int w = std::max(1, k.width / kSupersample), h = std::max(1, k.height / kSupersample);
    GLuint tex = 0;
    gl::GenTextures(1, &tex);
    gl::BindTexture(GL_TEXTURE_2D, tex);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // No mipmaps are made, and the default minifying filter would need them.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Moves the draw binding alone; fbo_ stays bound for reading, as the source of the blit.
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, out_fbo_);
    gl::FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (gl::CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        gl::DeleteTextures(1, &tex);
        return 0;
    }
    // Halving with linear filtering samples between each 2x2 block: their mean.
    gl::BlitFramebuffer(0, 0, k.width, k.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Detaches the picture, so that out_fbo_ does not keep its storage alive after the texture is
    // deleted.
    gl::FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl::check("unit portrait");
    return tex;
}

GLuint UnitPortraits::texture(const platform::UiDraw& d, float px_per_ref) const {
    const auto k = key_of(d, px_per_ref);
    if (!k) return 0;
    const auto it = entries_.find(*k);
    return it == entries_.end() ? 0 : it->second.texture;
}

// Above kKeep, drops every picture not shown this frame, not just the excess: 50 entries with 10
// shown leave 10. Shown ones stay even if they alone exceed the limit.
void UnitPortraits::end_frame() {
    const bool crowded = entries_.size() > kKeep;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (crowded && !it->second.used) {
            gl::DeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            // Cleared for the next frame, where prepare() must mark it again.
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace render

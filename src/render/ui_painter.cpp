#include "render/ui_painter.hpp"

#include <algorithm>

namespace render {

using platform::Rect;

namespace {

// Rounded rects of more reference pixels than this are cut into a plain cross
// and four rounded corners.
constexpr float kSplitArea = 40000.0f;
// Width of the band along a split rect's straight edges kept in the rounded
// pass, reference pixels: more than a window pixel at any usual window size.
constexpr float kEdge = 4.0f;

const char* kVertex = R"(
in vec2 a_corner;
uniform mat4 u_mvp;
uniform vec4 u_rect;
uniform vec4 u_part;  // the piece of the rect drawn: its corners in the rect's 0..1 coordinates
out vec2 v_local;
out vec2 v_uv;
void main() {
    v_uv = mix(u_part.xy, u_part.zw, a_corner);  // exact at 0 and 1: pieces meet without a seam
    v_local = v_uv * u_rect.zw;
    gl_Position = u_mvp * vec4(u_rect.xy + v_local, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 v_local;
in vec2 v_uv;
uniform vec4 u_rect;
uniform vec4 u_color;
uniform float u_radius;
uniform float u_fill;
uniform int u_mode;
uniform sampler2D u_tex;
out vec4 frag;
vec4 base() {
    vec4 c = u_color;
    if (u_mode == 1) c *= texture(u_tex, v_uv);
    else if (u_mode == 2) c.a *= texture(u_tex, v_uv).a;
    else if (u_mode == 3) {
        vec4 t = texture(u_tex, vec2(v_uv.x, 1.0 - v_uv.y));
        c *= vec4(t.rgb / max(t.a, 1e-4), t.a);
    }
    return c;
}
#ifdef ROUNDED
void main() {
    // A partial fill keeps the shape's rounded end at its cut.
    vec2 size = vec2(u_rect.z * u_fill, u_rect.w);
    if (v_local.x > size.x) discard;
    vec2 h = size * 0.5;
    float r = min(u_radius, min(h.x, h.y));
    vec2 q = abs(v_local - h) - (h - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float aa = max(fwidth(d), 1e-4);
    float cover = clamp(0.5 - d / aa, 0.0, 1.0);
    vec4 c = base();
    frag = vec4(c.rgb, c.a * cover);
}
#else
void main() { frag = base(); }
#endif
)";

}  // namespace

UiPainter::~UiPainter() {
    for (auto& [k, e] : pictures_) gl::DeleteTextures(1, &e.texture);
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
}

bool UiPainter::Pass::build(const char* defines, std::string& error) {
    const std::string fragment = std::string(defines) + kFragment;
    if (!program.build(kVertex, fragment.c_str(), {{0, "a_corner"}}, error)) return false;
    u_mvp = program.uniform("u_mvp");
    u_rect = program.uniform("u_rect");
    u_color = program.uniform("u_color");
    u_radius = program.uniform("u_radius");
    u_fill = program.uniform("u_fill");
    u_mode = program.uniform("u_mode");
    u_tex = program.uniform("u_tex");
    u_part = program.uniform("u_part");
    return true;
}

bool UiPainter::init(std::string& error) {
    if (!rounded_.build("#define ROUNDED 1\n", error) || !plain_.build("", error)) return false;
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    gl::BindVertexArray(0);
    return true;
}

void UiPainter::begin(const glm::mat4& mvp, bool soft_edges) {
    mvp_ = mvp;
    soft_edges_ = soft_edges;
    ++batch_;
    current_ = nullptr;
    gl::BindVertexArray(vao_);
    gl::ActiveTexture(GL_TEXTURE0);
}

void UiPainter::piece(Pass& pass, const glm::vec4& part) {
    if (part.z <= part.x || part.w <= part.y) return;
    if (current_ != &pass) {
        pass.program.use();
        current_ = &pass;
    }
    if (pass.batch != batch_) {
        set_uniform(pass.u_mvp, mvp_);
        set_uniform(pass.u_tex, 0);
        pass.batch = batch_;
    }
    if (pass.shape != shape_id_) {
        set_uniform(pass.u_rect, shape_.rect);
        set_uniform(pass.u_color, shape_.color);
        set_uniform(pass.u_radius, shape_.radius);
        set_uniform(pass.u_fill, shape_.fill);
        set_uniform(pass.u_mode, shape_.mode);
        pass.shape = shape_id_;
    }
    set_uniform(pass.u_part, part);
    gl::DrawArrays(GL_TRIANGLES, 0, 6);
}

void UiPainter::draw(const platform::Rect& r, platform::Color c, float radius, float fill, Mode mode,
                     GLuint texture) {
    if (r.w <= 0 || r.h <= 0) return;
    fill = std::clamp(fill, 0.0f, 1.0f);
    // Square corners need no distance field: the plain pass costs a fraction
    // per pixel on a software renderer, and a square fill is a narrower rect.
    Rect shape = r;
    radius = std::max(radius, 0.0f);
    const bool square = radius <= 0.0f && !soft_edges_;
    if (square) {
        shape.w *= fill;
        if (shape.w <= 0) return;
        fill = 1.0f;
    }
    if (mode != solid) gl::BindTexture(GL_TEXTURE_2D, texture);
    shape_ = {glm::vec4(shape.x, shape.y, shape.w, shape.h), glm::vec4(c.r, c.g, c.b, c.a), radius, fill,
              static_cast<int>(mode)};
    ++shape_id_;
    const glm::vec4 whole{0, 0, 1, 1};
    if (square) return piece(plain_, whole);
    const float k = std::min(radius, std::min(shape.w, shape.h) * 0.5f);
    if (soft_edges_ || fill < 1.0f || shape.w * shape.h < kSplitArea || k <= kEdge) return piece(rounded_, whole);
    // A large rounded rect: only its corners and a thin band along its edges
    // (where the antialiasing is) need the distance field; the inside is plain.
    const float kx = k / shape.w, ky = k / shape.h, ex = kEdge / shape.w, ey = kEdge / shape.h;
    const float xs[] = {0, ex, kx, 1 - kx, 1 - ex, 1}, ys[] = {0, ey, ky, 1 - ky, 1 - ey, 1};
    // Cells of the 5 x 5 grid those lines make: the plain ones, then the rest.
    auto cell = [&](int x0, int y0, int x1, int y1) { return glm::vec4(xs[x0], ys[y0], xs[x1], ys[y1]); };
    piece(plain_, cell(1, 2, 4, 3));  // the middle band between the edge strips
    piece(plain_, cell(2, 1, 3, 2));  // above it, between the corners
    piece(plain_, cell(2, 3, 3, 4));  // below it
    for (const glm::vec4& r : {cell(0, 0, 2, 2), cell(3, 0, 5, 2), cell(0, 3, 2, 5), cell(3, 3, 5, 5),  // corners
                          cell(0, 2, 1, 3), cell(4, 2, 5, 3), cell(2, 0, 3, 1), cell(2, 4, 3, 5)})   // edge strips
        piece(rounded_, r);
}

void UiPainter::rect(const platform::Rect& r, platform::Color c, float radius, float fill) {
    draw(r, c, radius, fill, solid, 0);
}

void UiPainter::coverage(const platform::Rect& r, GLuint texture, platform::Color c) {
    draw(r, c, 0.0f, 1.0f, alpha, texture);
}

void UiPainter::picture(const platform::Rect& r, const std::shared_ptr<const platform::Picture>& p, float radius) {
    const GLuint t = picture_texture(p);
    if (t) draw(r, {1, 1, 1, 1}, radius, 1.0f, rgba, t);
}

void UiPainter::figure(const platform::Rect& r, GLuint texture) {
    if (texture) draw(r, {1, 1, 1, 1}, 0.0f, 1.0f, rendered, texture);
}

GLuint UiPainter::picture_texture(const std::shared_ptr<const platform::Picture>& p) {
    if (!p || p->width <= 0 || p->height <= 0 ||
        p->rgba.size() < static_cast<std::size_t>(p->width) * static_cast<std::size_t>(p->height) * 4)
        return 0;
    auto it = pictures_.find(p.get());
    if (it != pictures_.end() && it->second.owner.lock() == p) {
        it->second.used = true;
        return it->second.texture;
    }
    if (it != pictures_.end()) {  // the address was reused by a new picture
        gl::DeleteTextures(1, &it->second.texture);
        pictures_.erase(it);
    }
    PictureEntry e{p, 0, true};
    gl::GenTextures(1, &e.texture);
    gl::BindTexture(GL_TEXTURE_2D, e.texture);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p->rgba.data());
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return pictures_.emplace(p.get(), std::move(e)).first->second.texture;
}

void UiPainter::end_frame() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (!it->second.used || it->second.owner.expired()) {
            gl::DeleteTextures(1, &it->second.texture);
            it = pictures_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace render

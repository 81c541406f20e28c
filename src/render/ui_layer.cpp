#include "render/ui_layer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace render {

namespace {

// The layer is laid over the frame in bands this many pixels tall, each only
// as wide as what the run draws in it: empty parts of the window cost nothing.
constexpr int kBand = 64;
// Frames with no layer before its texture is released (about two seconds).
constexpr int kKeepFrames = 120;
// Frames a longer run must stay unchanged before it replaces the layer's.
constexpr int kGrowAfter = 90;

// One texel per window pixel: the layer is the window's size, and its bands
// are cut on pixel edges. A plain copy through a varying, nearest texel and
// premultiplied blending is the form a software renderer copies fastest.
const char* kVertex = R"(
in vec2 a_pos;
uniform float u_z;
out vec2 v_uv;
void main() {
    v_uv = a_pos * 0.5 + 0.5;
    gl_Position = vec4(a_pos, u_z, 1.0);
}
)";

const char* kFragment = R"(
in vec2 v_uv;
uniform sampler2D u_tex;
out vec4 frag;
void main() { frag = texture(u_tex, v_uv); }
)";

// The depth pass writes no colour.
const char* kDepthFragment = R"(
out vec4 frag;
void main() { frag = vec4(0.0); }
)";

// A rectangle of whole window pixels [x0, x1) x [y0, y1).
struct Rect {
    int x0, y0, x1, y1;
    [[nodiscard]] long area() const { return x1 > x0 && y1 > y0 ? long(x1 - x0) * (y1 - y0) : 0; }
    // Appends the parts of this rect outside `o`.
    void subtract(const Rect& o, std::vector<Rect>& out) const {
        const Rect in{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        if (in.area() == 0) {
            if (area() > 0) out.push_back(*this);
            return;
        }
        for (const Rect r : {Rect{x0, y0, x1, in.y0}, Rect{x0, in.y1, x1, y1}, Rect{x0, in.y0, in.x0, in.y1},
                             Rect{in.x1, in.y0, x1, in.y1}})
            if (r.area() > 0) out.push_back(r);
    }
};

// The longest run of equal entries of `a` and `b`, with `b` shifted by `shift`
// (a[i] against b[i - shift]): its first index in `a` and its length.
std::pair<std::size_t, std::size_t> longest_equal(const std::vector<std::uint64_t>& a,
                                                  const std::vector<std::uint64_t>& b, std::ptrdiff_t shift) {
    std::size_t best_first = 0, best_len = 0, run = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) - shift;
        const bool same = j >= 0 && j < static_cast<std::ptrdiff_t>(b.size()) && a[i] == b[static_cast<std::size_t>(j)];
        run = same ? run + 1 : 0;
        if (run > best_len) best_len = run, best_first = i + 1 - run;
    }
    return {best_first, best_len};
}

}  // namespace

UiLayer::~UiLayer() {
    release();
    for (GLuint* b : {&vbo_, &depth_vbo_})
        if (*b) gl::DeleteBuffers(1, b);
    for (GLuint* a : {&vao_, &depth_vao_})
        if (*a) gl::DeleteVertexArrays(1, a);
}

bool UiLayer::init(std::string& error) {
    if (!program_.build(kVertex, kFragment, {{0, "a_pos"}}, error) ||
        !depth_program_.build(kVertex, kDepthFragment, {{0, "a_pos"}}, error))
        return false;
    program_.use();
    set_uniform(program_.uniform("u_tex"), 0);
    set_uniform(program_.uniform("u_z"), 0.0f);
    depth_program_.use();
    set_uniform(depth_program_.uniform("u_z"), -1.0f);  // the near plane
    gl::UseProgram(0);
    for (auto [vao, vbo] : {std::pair{&vao_, &vbo_}, std::pair{&depth_vao_, &depth_vbo_}}) {
        gl::GenVertexArrays(1, vao);
        gl::BindVertexArray(*vao);
        gl::GenBuffers(1, vbo);
        gl::BindBuffer(GL_ARRAY_BUFFER, *vbo);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    }
    gl::BindVertexArray(0);
    return true;
}

void UiLayer::release() {
    if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
    if (texture_) gl::DeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    tex_width_ = tex_height_ = 0;
    valid_ = false;
}

bool UiLayer::matches(const std::vector<std::uint64_t>& signatures, std::size_t first) const {
    return first + kept_.size() <= signatures.size() &&
           std::equal(kept_.begin(), kept_.end(), signatures.begin() + static_cast<std::ptrdiff_t>(first));
}

UiLayer::Plan UiLayer::plan(const std::vector<std::uint64_t>& signatures, int width, int height,
                            std::size_t min_run) {
    const std::size_t n = signatures.size();
    // The longest run unchanged since the last frame, lined up with it from
    // the start or from the end (something came in or went before it).
    const std::ptrdiff_t grown = static_cast<std::ptrdiff_t>(n) - static_cast<std::ptrdiff_t>(previous_.size());
    auto [first, len] = longest_equal(signatures, previous_, 0);
    if (grown != 0) {
        const auto [f, l] = longest_equal(signatures, previous_, grown);
        if (l > len) first = f, len = l;
    }
    previous_ = signatures;
    if (valid_ && width == width_ && height == height_) {
        // The run the layer holds, where it stood counted from the start or from the end.
        for (const std::size_t at : {head_, n >= kept_.size() + tail_ ? n - kept_.size() - tail_ : n}) {
            if (at >= n || !matches(signatures, at)) continue;
            // A longer unchanged run that holds it (a panel that has just
            // opened over the screen) is drawn into the layer at once when
            // it is at least twice as long, else once it has stayed a while:
            // a line that changes every second (a countdown) stays live
            // rather than having the layer redrawn twice a second.
            if (len > kept_.size() && first <= at && at + kept_.size() <= first + len) {
                if (len >= 2 * kept_.size() || ++grow_streak_ >= kGrowAfter) break;
            } else {
                grow_streak_ = 0;
            }
            head_ = at;
            tail_ = n - at - kept_.size();
            return {at, at + kept_.size(), false};
        }
    }
    valid_ = false;
    if (len < std::max<std::size_t>(min_run, 1)) return {};
    kept_.assign(signatures.begin() + static_cast<std::ptrdiff_t>(first),
                 signatures.begin() + static_cast<std::ptrdiff_t>(first + len));
    head_ = first;
    tail_ = n - first - len;
    width_ = width;
    height_ = height;
    valid_ = true;
    grow_streak_ = 0;
    return {first, first + len, true};
}

void UiLayer::build(const std::function<void()>& draw) {
    GLint bound = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (tex_width_ != width_ || tex_height_ != height_) {
        release();
        valid_ = true;  // release() forgets the run; this one is being drawn
        gl::GenTextures(1, &texture_);
        gl::BindTexture(GL_TEXTURE_2D, texture_);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl::GenFramebuffers(1, &framebuffer_);
        gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        tex_width_ = width_;
        tex_height_ = height_;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::ClearColor(0, 0, 0, 0);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    draw();
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void UiLayer::shape(const Plan& plan, const std::vector<Box>& boxes) {
    // The bands the run draws in, each as wide as the run's drawings there.
    const int bands = (height_ + kBand - 1) / kBand;
    std::vector<float> x0(static_cast<std::size_t>(bands), 1e9f), x1(static_cast<std::size_t>(bands), -1e9f);
    // The largest opaque drawing, to whole pixels inside it: the layer is
    // opaque there whatever the run draws over it, so it is copied, not blended.
    Rect solid{0, 0, 0, 0};
    for (std::size_t i = plan.first; i < plan.last && i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        const int lo = std::clamp(static_cast<int>(std::floor(b.y0)) / kBand, 0, bands - 1);
        const int hi = std::clamp(static_cast<int>(std::ceil(b.y1) - 1) / kBand, 0, bands - 1);
        for (int k = lo; k <= hi; ++k) {
            x0[static_cast<std::size_t>(k)] = std::min(x0[static_cast<std::size_t>(k)], b.x0);
            x1[static_cast<std::size_t>(k)] = std::max(x1[static_cast<std::size_t>(k)], b.x1);
        }
        if (!b.opaque) continue;
        const Rect inside{std::max(0, static_cast<int>(std::ceil(b.x0))), std::max(0, static_cast<int>(std::ceil(b.y0))),
                          std::min(width_, static_cast<int>(std::floor(b.x1))),
                          std::min(height_, static_cast<int>(std::floor(b.y1)))};
        if (inside.area() > solid.area()) solid = inside;
    }
    std::vector<Rect> blended;
    for (int k = 0; k < bands; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        if (x1[i] <= x0[i]) continue;
        const Rect band{std::max(0, static_cast<int>(std::floor(x0[i]))), k * kBand,
                        std::min(width_, static_cast<int>(std::ceil(x1[i]))), std::min(height_, (k + 1) * kBand)};
        band.subtract(solid, blended);
    }
    std::vector<float> v;
    auto quad = [&](const Rect& r) {
        const float l = static_cast<float>(r.x0) / width_ * 2 - 1, rt = static_cast<float>(r.x1) / width_ * 2 - 1;
        const float b = static_cast<float>(r.y0) / height_ * 2 - 1, t = static_cast<float>(r.y1) / height_ * 2 - 1;
        v.insert(v.end(), {l, b, rt, b, rt, t, l, b, rt, t, l, t});
    };
    for (const Rect& r : blended) quad(r);
    blended_vertices_ = static_cast<int>(v.size() / 2);
    if (solid.area() > 0) quad(solid);
    copied_vertices_ = static_cast<int>(v.size() / 2) - blended_vertices_;
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
}

void UiLayer::composite() {
    idle_frames_ = 0;
    if (!texture_ || blended_vertices_ + copied_vertices_ == 0) return;
    program_.use();
    gl::BindVertexArray(vao_);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    if (blended_vertices_) {
        gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::DrawArrays(GL_TRIANGLES, 0, blended_vertices_);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (copied_vertices_) {
        gl::Disable(GL_BLEND);
        gl::DrawArrays(GL_TRIANGLES, blended_vertices_, copied_vertices_);
        gl::Enable(GL_BLEND);
    }
    gl::BindVertexArray(0);
    gl::UseProgram(0);
}

UiLayer::Box UiLayer::opaque_inside(const std::vector<Box>& boxes, int width, int height) {
    Box best{0, 0, 0, 0};
    float best_area = 0;
    for (const Box& b : boxes) {
        if (!b.opaque) continue;
        const Box inside{std::max(0.0f, std::ceil(b.x0)), std::max(0.0f, std::ceil(b.y0)),
                         std::min(static_cast<float>(width), std::floor(b.x1)),
                         std::min(static_cast<float>(height), std::floor(b.y1)), true};
        const float area = std::max(0.0f, inside.x1 - inside.x0) * std::max(0.0f, inside.y1 - inside.y0);
        if (area > best_area) best = inside, best_area = area;
    }
    return best;
}

void UiLayer::hold_depth(const Box& where, int width, int height) {
    if (!where.opaque || where.x1 <= where.x0 || where.y1 <= where.y0 || width <= 0 || height <= 0) return;
    const float l = where.x0 / width * 2 - 1, r = where.x1 / width * 2 - 1;
    const float b = where.y0 / height * 2 - 1, t = where.y1 / height * 2 - 1;
    const float v[] = {l, b, r, b, r, t, l, b, r, t, l, t};
    depth_program_.use();
    gl::BindVertexArray(depth_vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, depth_vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_ALWAYS);
    gl::DepthMask(GL_TRUE);
    gl::DrawArrays(GL_TRIANGLES, 0, 6);
    gl::DepthFunc(GL_LESS);
    gl::Disable(GL_DEPTH_TEST);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::BindVertexArray(0);
    gl::UseProgram(0);
}

void UiLayer::end_frame() {
    if (texture_ && ++idle_frames_ > kKeepFrames) release();
}

}  // namespace render

#include "render/ui_layer.hpp"

#include <algorithm>
#include <cmath>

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
out vec2 v_uv;
void main() {
    v_uv = a_pos * 0.5 + 0.5;
    gl_Position = vec4(a_pos, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 v_uv;
uniform sampler2D u_tex;
out vec4 frag;
void main() { frag = texture(u_tex, v_uv); }
)";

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
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
}

bool UiLayer::init(std::string& error) {
    if (!program_.build(kVertex, kFragment, {{0, "a_pos"}}, error)) return false;
    program_.use();
    set_uniform(program_.uniform("u_tex"), 0);
    gl::UseProgram(0);
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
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

void UiLayer::build(const Plan& plan, const std::vector<Box>& boxes, const std::function<void()>& draw) {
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

    // The bands the run draws in, each as wide as the run's drawings there.
    const int bands = (height_ + kBand - 1) / kBand;
    std::vector<float> x0(static_cast<std::size_t>(bands), 1e9f), x1(static_cast<std::size_t>(bands), -1e9f);
    for (std::size_t i = plan.first; i < plan.last && i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        const int lo = std::clamp(static_cast<int>(std::floor(b.y0)) / kBand, 0, bands - 1);
        const int hi = std::clamp(static_cast<int>(std::ceil(b.y1) - 1) / kBand, 0, bands - 1);
        for (int k = lo; k <= hi; ++k) {
            x0[static_cast<std::size_t>(k)] = std::min(x0[static_cast<std::size_t>(k)], b.x0);
            x1[static_cast<std::size_t>(k)] = std::max(x1[static_cast<std::size_t>(k)], b.x1);
        }
    }
    std::vector<float> v;
    auto clip_x = [&](float px) { return std::clamp(px, 0.0f, static_cast<float>(width_)) / width_ * 2.0f - 1.0f; };
    auto clip_y = [&](int py) { return static_cast<float>(std::min(py, height_)) / height_ * 2.0f - 1.0f; };
    for (int k = 0; k < bands; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        if (x1[i] <= x0[i]) continue;
        const float l = clip_x(std::floor(x0[i])), r = clip_x(std::ceil(x1[i]));
        const float b = clip_y(k * kBand), t = clip_y((k + 1) * kBand);
        v.insert(v.end(), {l, b, r, b, r, t, l, b, r, t, l, t});
    }
    bands_vertices_ = static_cast<int>(v.size() / 2);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
}

void UiLayer::composite() {
    idle_frames_ = 0;
    if (!texture_ || bands_vertices_ == 0) return;
    program_.use();
    gl::BindVertexArray(vao_);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DrawArrays(GL_TRIANGLES, 0, bands_vertices_);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::BindVertexArray(0);
    gl::UseProgram(0);
}

void UiLayer::end_frame() {
    if (texture_ && ++idle_frames_ > kKeepFrames) release();
}

}  // namespace render

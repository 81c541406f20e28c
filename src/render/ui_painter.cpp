/*
 * Queues UI rectangles as clip-space triangles and draws them in queue order, joining neighbours
 * that share a program and texture. begin() sets the matrix, then the shape calls pass through
 * draw() and piece(), which adds six vertices and one record per piece. flush() draws the queue
 * directly; prepare_layered() sets it aside and plans which run a cached layer can stand for, and
 * flush_layered() draws it around that layer. Pieces hold bare texture names, so the textures must
 * live until the flush, and end_frame() belongs after it.
 */
#include "render/ui_painter.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

namespace render {

using platform::Rect;

namespace {

// Rounded rects of more reference pixels than this are cut into a plain cross
// and four rounded corners.
constexpr float kSplitArea = 40000.0f;
// Width of the band along a split rect's straight edges kept in the rounded
// pass, reference pixels: more than a window pixel at any usual window size.
constexpr float kEdge = 4.0f;

// Positions arrive already multiplied by the matrix, so one buffer can hold shapes queued under
// different matrices. v_local is the place within the shape in the rect's own units, which the
// rounded pass measures its distances in.
const char* kVertex = R"(
in vec4 a_clip;
in vec2 a_uv;
in vec2 a_size;
in vec4 a_color;
in vec2 a_shape;
out vec2 v_local;
out vec2 v_uv;
flat out vec2 v_size;
flat out vec4 v_color;
flat out vec2 v_shape;
void main() {
    v_uv = a_uv;
    v_local = a_uv * a_size;
    v_size = a_size;
    v_color = a_color;
    v_shape = a_shape;
    gl_Position = a_clip;
}
)";

// MODE: 0 solid, 1 picture, 2 coverage (text), 3 rendered (premultiplied, bottom row first).
const char* kFragment = R"(
in vec2 v_local;
in vec2 v_uv;
flat in vec2 v_size;
flat in vec4 v_color;
flat in vec2 v_shape;
uniform sampler2D u_tex;
out vec4 frag;
vec4 base() {
    vec4 c = v_color;
#if MODE == 1
    c *= texture(u_tex, v_uv);
#elif MODE == 2
    c.a *= texture(u_tex, v_uv).a;
#elif MODE == 3
    vec4 t = texture(u_tex, vec2(v_uv.x, 1.0 - v_uv.y));
    c *= vec4(t.rgb / max(t.a, 1e-4), t.a);
#endif
    return c;
}
#ifdef ROUNDED
void main() {
    // A partial fill keeps the shape's rounded end at its cut.
    vec2 size = vec2(v_size.x * v_shape.y, v_size.y);
    if (v_local.x > size.x) discard;
    vec2 h = size * 0.5;
    float r = min(v_shape.x, min(h.x, h.y));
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

// A hash of a piece: its vertices' bits, its program and texture.
std::uint64_t signature(const void* data, std::size_t bytes, std::uint64_t h) {
    // Only whole 32-bit words are read and a shorter tail is left out, so the data should be a
    // multiple of four bytes. Floats go in by their bits: 0.0 and -0.0 hash differently, which
    // costs a redraw but never shows a wrong picture.
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
        std::uint32_t w;
        std::memcpy(&w, p + i, 4);
        h = (h ^ w) * 0x100000001b3ull;
        // Multiplying carries a change only towards the high bits; the shift brings it back down
        // before the next word.
        h ^= h >> 29;
    }
    return h;
}

}  // namespace

UiPainter::~UiPainter() {
    for (auto& [k, e] : pictures_) gl::DeleteTextures(1, &e.texture);
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
}

bool UiPainter::init(std::string& error) {
    // Plain programs take the indices from 0 and rounded ones those from kModes. piece() forms its
    // pass number by the same sum, so the two must change together.
    for (int rounded = 0; rounded < 2; ++rounded) {
        for (int mode = 0; mode < kModes; ++mode) {
            // The defines go in front of the body and so land after the header that compile()
            // adds, as GLSL wants its version line first.
            const std::string fragment = std::string(rounded ? "#define ROUNDED 1\n" : "") + "#define MODE " +
                                         std::to_string(mode) + "\n" + kFragment;
            Program& p = passes_[rounded * kModes + mode];
            if (!p.build(kVertex, fragment.c_str(),
                         {{0, "a_clip"}, {1, "a_uv"}, {2, "a_size"}, {3, "a_color"}, {4, "a_shape"}}, error))
                return false;
            p.use();
            set_uniform(p.uniform("u_tex"), 0);
        }
    }
    gl::UseProgram(0);
    if (!layer_.init(error)) return false;
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const struct {
        GLint size;
        std::size_t offset;
    } attributes[] = {{4, offsetof(Vertex, clip)},
                      {2, offsetof(Vertex, uv)},
                      {2, offsetof(Vertex, size)},
                      {4, offsetof(Vertex, color)},
                      {2, offsetof(Vertex, shape)}};
    // The index is also the attribute location, so the order of this table must match the
    // locations given to build() above.
    for (GLuint i = 0; i < std::size(attributes); ++i) {
        gl::EnableVertexAttribArray(i);
        gl::VertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                reinterpret_cast<const void*>(attributes[i].offset));
    }
    gl::BindVertexArray(0);
    return true;
}

// The matrix applies to shapes queued from now on; those already queued keep the positions they
// were given. Soft edges send even square shapes through the rounded pass, for its antialiasing.
void UiPainter::begin(const glm::mat4& mvp, bool soft_edges) {
    mvp_ = mvp;
    soft_edges_ = soft_edges;
}

// `part` is a range in fractions of the shape: left, top, right, bottom in uv. Empty cells are
// dropped here, so draw() need not test for them: a 400 x 200 shape of radius 100 has no middle
// row, as both its lines lie at 0.5.
void UiPainter::piece(bool rounded, const glm::vec4& part) {
    if (part.z <= part.x || part.w <= part.y) return;
    const Shape& s = shape_;
    // Corners picked, not interpolated: pieces of one shape meet on exactly
    // the same coordinates, without a seam.
    const glm::vec2 corners[] = {{part.x, part.y}, {part.z, part.y}, {part.z, part.w},
                                 {part.x, part.y}, {part.z, part.w}, {part.x, part.w}};
    // Each piece carries the size and uv of the whole shape, so the distance field runs on
    // unbroken from one piece to the next.
    const glm::vec2 size{s.rect.z, s.rect.w};
    for (const glm::vec2 uv : corners) {
        const glm::vec4 at{s.rect.x + uv.x * size.x, s.rect.y + uv.y * size.y, 0.0f, 1.0f};
        vertices_.push_back({mvp_ * at, uv, size, s.color, {s.radius, s.fill}});
    }
    pieces_.push_back({s.pass + (rounded ? kModes : 0), s.texture, s.content});
}

void UiPainter::draw(const platform::Rect& r, platform::Color c, float radius, float fill, Mode mode,
                     GLuint texture, std::uint64_t content) {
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
    // A solid shape gets texture 0 whatever was passed in, so solid neighbours share a batch.
    shape_ = {glm::vec4(shape.x, shape.y, shape.w, shape.h), glm::vec4(c.r, c.g, c.b, c.a), radius, fill,
              static_cast<int>(mode), mode == solid ? 0u : texture, content};
    const glm::vec4 whole{0, 0, 1, 1};
    if (square) return piece(false, whole);
    // The radius is capped at half the shorter side, as in the shader, so the cut lines cannot
    // cross.
    const float k = std::min(radius, std::min(shape.w, shape.h) * 0.5f);
    // A shape stays whole if its inside needs the field too (soft edges, a cut fill), if it is too
    // small to gain, or if its corners are no wider than the edge band, which would put the lines
    // out of order. 300 x 100 is 30000 and stays whole; 300 x 200 is 60000 and is split when its
    // radius is over 4.
    if (soft_edges_ || fill < 1.0f || shape.w * shape.h < kSplitArea || k <= kEdge) return piece(true, whole);
    // A large rounded rect: only its corners and a thin band along its edges
    // (where the antialiasing is) need the distance field; the inside is plain.
    const float kx = k / shape.w, ky = k / shape.h, ex = kEdge / shape.w, ey = kEdge / shape.h;
    // For 400 x 200 with radius 20, xs is 0, 0.01, 0.05, 0.95, 0.99, 1 and ys is 0, 0.02, 0.1,
    // 0.9, 0.98, 1.
    const float xs[] = {0, ex, kx, 1 - kx, 1 - ex, 1}, ys[] = {0, ey, ky, 1 - ky, 1 - ey, 1};
    // Cells of the 5 x 5 grid those lines make: the plain ones, then the rest.
    auto cell = [&](int x0, int y0, int x1, int y1) { return glm::vec4(xs[x0], ys[y0], xs[x1], ys[y1]); };
    // The cells tile the shape without overlap; a shared strip would blend a translucent colour
    // twice. Plain cells come first and together, so a split shape takes two draw calls at most.
    piece(false, cell(1, 2, 4, 3));  // the middle band between the edge strips
    piece(false, cell(2, 1, 3, 2));  // above it, between the corners
    piece(false, cell(2, 3, 3, 4));  // below it
    for (const glm::vec4& r : {cell(0, 0, 2, 2), cell(3, 0, 5, 2), cell(0, 3, 2, 5), cell(3, 3, 5, 5),  // corners
                          cell(0, 2, 1, 3), cell(4, 2, 5, 3), cell(2, 0, 3, 1), cell(2, 4, 3, 5)})   // edge strips
        piece(true, r);
}

void UiPainter::rect(const platform::Rect& r, platform::Color c, float radius, float fill) {
    draw(r, c, radius, fill, solid, 0);
}

void UiPainter::coverage(const platform::Rect& r, GLuint texture, platform::Color c) {
    draw(r, c, 0.0f, 1.0f, alpha, texture);
}

void UiPainter::picture(const platform::Rect& r, const std::shared_ptr<const platform::Picture>& p, float radius) {
    // The serial goes in as the content, because GL may give a deleted texture's name to a new
    // picture, and the name alone would then make both look the same to the layer.
    if (const PictureEntry* e = picture_texture(p)) draw(r, {1, 1, 1, 1}, radius, 1.0f, rgba, e->texture, e->serial);
}

void UiPainter::figure(const platform::Rect& r, GLuint texture) {
    // White leaves the texture's own colours as they are. The shader turns this mode upright and
    // divides out the alpha, since blending multiplies by it again.
    if (texture) draw(r, {1, 1, 1, 1}, 0.0f, 1.0f, rendered, texture);
}

void UiPainter::upload() {
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    // A buffer of the same size is replaced in place; a larger one grows by half again.
    if (bytes > vbo_bytes_) {
        // With 1000 bytes held, a need of 1100 allocates 1500 and a need of 2000 allocates 2000,
        // so a slowly growing queue does not reallocate each frame.
        vbo_bytes_ = std::max(bytes, vbo_bytes_ + vbo_bytes_ / 2);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbo_bytes_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
}

// Expects upload() to have put the current queue in the buffer, piece i starting at vertex i * 6.
// Only neighbours are joined, as blending depends on order: solid, solid, text, solid makes three
// calls.
void UiPainter::draw_pieces(std::size_t first, std::size_t last) {
    gl::BindVertexArray(vao_);
    gl::ActiveTexture(GL_TEXTURE0);
    // What is bound is tracked within one call only, since the layer changes the program and
    // texture between calls. -1 matches no pass, so the first piece binds its program.
    int pass = -1;
    GLuint texture = 0;
    for (std::size_t i = first; i < last;) {
        const Piece& p = pieces_[i];
        std::size_t j = i + 1;
        while (j < last && pieces_[j].pass == p.pass && pieces_[j].texture == p.texture) ++j;
        if (p.pass != pass) passes_[p.pass].use(), pass = p.pass;
        if (p.texture && p.texture != texture) gl::BindTexture(GL_TEXTURE_2D, p.texture), texture = p.texture;
        gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 6), static_cast<GLsizei>((j - i) * 6));
        ++stats_.calls;
        stats_.pieces += static_cast<int>(j - i);
        i = j;
    }
    gl::BindVertexArray(0);
}

void UiPainter::clear_queue() {
    vertices_.clear();
    pieces_.clear();
}

// Fills signatures_ and boxes_ with one entry per queued piece, at the same index. The layer's
// plan and the culling in flush() both rely on that match.
void UiPainter::measure(int width, int height) {
    const std::size_t n = pieces_.size();
    signatures_.resize(n);
    boxes_.resize(n);
    const glm::vec2 half{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
    for (std::size_t i = 0; i < n; ++i) {
        const Piece& p = pieces_[i];
        const Vertex* v = &vertices_[i * 6];
        std::uint64_t h = signature(&p.pass, sizeof p.pass, 0xcbf29ce484222325ull);
        h = signature(&p.texture, sizeof p.texture, h);
        h = signature(&p.content, sizeof p.content, h);
        signatures_[i] = signature(v, 6 * sizeof(Vertex), h);
        UiLayer::Box b{1e9f, 1e9f, -1e9f, -1e9f};
        bool behind = false;  // a corner behind the eye: the box is the window
        for (int k = 0; k < 6 && !behind; ++k) {
            if ((behind = v[k].clip.w <= 0.0f)) break;
            // Divides by w, then maps -1..1 to pixels from the bottom left: in a window 800 wide,
            // x = -0.5 lands at 200.
            const glm::vec2 w = (glm::vec2(v[k].clip) / v[k].clip.w + 1.0f) * half;
            b = {std::min(b.x0, w.x), std::min(b.y0, w.y), std::max(b.x1, w.x), std::max(b.y1, w.y)};
        }
        // The window is the widest guess, so the layer cuts nothing off, and such a piece is never
        // counted as opaque.
        if (behind) b = {0, 0, 2 * half.x, 2 * half.y};
        // A plain solid piece covers its whole box; one of a rounded shape may not.
        b.opaque = !behind && p.pass == solid && v[0].color.a >= 1.0f;
        boxes_[i] = b;
    }
}

void UiPainter::flush(const UiLayer::Box& hidden) {
    stats_ = {};
    if (hidden.x1 > hidden.x0 && hidden.y1 > hidden.y0 && !pieces_.empty()) {
        GLint vp[4] = {0, 0, 0, 0};
        // Boxes have to be in the same window pixels as `hidden`, so the viewport supplies the
        // size.
        gl::GetIntegerv(GL_VIEWPORT, vp);
        measure(vp[2], vp[3]);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const UiLayer::Box& b = boxes_[i];
            // Only a piece wholly inside the hidden box is dropped; one that reaches past it on
            // any side is drawn in full.
            if (b.x0 >= hidden.x0 && b.y0 >= hidden.y0 && b.x1 <= hidden.x1 && b.y1 <= hidden.y1) continue;
            // Survivors move down in order. `kept` never passes i, so no piece is overwritten
            // before it has been looked at.
            pieces_[kept] = pieces_[i];
            std::copy_n(vertices_.begin() + static_cast<std::ptrdiff_t>(i * 6), 6,
                        vertices_.begin() + static_cast<std::ptrdiff_t>(kept * 6));
            ++kept;
        }
        pieces_.resize(kept);
        vertices_.resize(kept * 6);
    }
    if (pieces_.empty()) return;
    upload();
    draw_pieces(0, pieces_.size());
    clear_queue();
}

UiLayer::Box UiPainter::prepare_layered(int width, int height) {
    measure(width, height);
    plan_ = layer_.plan(signatures_, width, height);
    // Only a new run needs its bands laid out; a reused one keeps the vertices from when it was
    // built.
    if (plan_.build) layer_.shape(plan_, boxes_);
    // The queue is put aside so that more pieces can be queued and flushed before flush_layered()
    // swaps it back.
    layered_vertices_.swap(vertices_);
    layered_pieces_.swap(pieces_);
    clear_queue();
    // Every piece queued is drawn, live or through the layer: under the
    // largest opaque one nothing drawn before the screen UI shows.
    occluder_ = UiLayer::opaque_inside(boxes_, width, height);
    occluder_width_ = width;
    occluder_height_ = height;
    return occluder_;
}

// Call it after prepare_layered(), which sets the box, and before the scene it is to hide;
// clearing the depth afterwards would undo it. Without an opaque piece it does nothing.
void UiPainter::hold_depth() { layer_.hold_depth(occluder_, occluder_width_, occluder_height_); }

void UiPainter::flush_layered() {
    flush();  // anything queued since prepare_layered() goes under the layer
    // The counts of the flush above are dropped, so the statistics cover the layered queue alone.
    stats_ = {};
    layered_vertices_.swap(vertices_);
    layered_pieces_.swap(pieces_);
    const std::size_t n = pieces_.size();
    // The plan is taken out and reset, so it serves one flush and cannot be applied to another
    // queue.
    const UiLayer::Plan plan = plan_;
    plan_ = {};
    // The flush above may have overwritten the shared buffer, so the upload comes after it and
    // before any drawing, the layer's own included.
    if (n) upload();
    if (plan.empty()) {
        draw_pieces(0, n);
    } else {
        // Order is kept around the layer: with 10 pieces and a plan of 2 to 7, pieces 0 and 1 are
        // drawn live, 2 to 6 come from the layer, and 7 to 9 go on top.
        draw_pieces(0, plan.first);
        if (plan.build) layer_.build([&] { draw_pieces(plan.first, plan.last); });
        layer_.composite();
        stats_.layer = true;
        draw_pieces(plan.last, n);
    }
    clear_queue();
}

const UiPainter::PictureEntry* UiPainter::picture_texture(const std::shared_ptr<const platform::Picture>& p) {
    // The sizes are widened before multiplying so that the product cannot overflow an int. A
    // buffer that is too short is refused, as the upload would read past its end.
    if (!p || p->width <= 0 || p->height <= 0 ||
        p->rgba.size() < static_cast<std::size_t>(p->width) * static_cast<std::size_t>(p->height) * 4)
        return nullptr;
    auto it = pictures_.find(p.get());
    // The map is keyed by address, which a later picture can get again; comparing the owner tells
    // the two apart.
    if (it != pictures_.end() && it->second.owner.lock() == p) {
        it->second.used = true;
        return &it->second;
    }
    if (it != pictures_.end()) {  // the address was reused by a new picture
        gl::DeleteTextures(1, &it->second.texture);
        pictures_.erase(it);
    }
    // The entry does not keep the picture alive, and its serial is new for each texture made.
    PictureEntry e{p, 0, ++pictures_made_, true};
    gl::GenTextures(1, &e.texture);
    gl::BindTexture(GL_TEXTURE_2D, e.texture);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p->rgba.data());
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return &pictures_.emplace(p.get(), std::move(e)).first->second;
}

void UiPainter::end_frame() {
    layer_.end_frame();
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // A picture not asked for since the last end_frame() loses its texture and is uploaded
        // again when next shown. Clearing the mark on the others starts the count for the coming
        // frame.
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

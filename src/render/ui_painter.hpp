#pragma once
// Draws UI rectangles: rounded, filled from the left, solid or textured (text,
// pictures), in any space a matrix maps them from: reference pixels for the
// screen, canvas pixels for world-space canvases. Rounded corners are cut by a
// signed distance in the fragment shader, antialiased over one window pixel;
// square rectangles go through a plain pass without it.
//
// Drawings are queued as pieces (quads whose corners are mapped to clip space
// on the CPU, their colour and shape in vertex attributes) and drawn by
// flush(): one draw call for each run of pieces that share a program and a
// texture, so a hundred health bars cost a handful of calls. flush_layered()
// keeps the longest run of pieces that did not change since the last frame
// in a cached layer (UiLayer) and draws it from there.
#include <glm/glm.hpp>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "devices/picture.hpp"
#include "runtime/ui.hpp"
#include "render/gl.hpp"
#include "render/shader.hpp"
#include "render/ui_layer.hpp"

namespace render {

class UiPainter {
public:
    UiPainter() = default;
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    [[nodiscard]] bool init(std::string& error);

    // The drawings after this map their coordinates to clip space by `mvp`.
    // `soft_edges`: square rects keep the rounded pass's antialiased edges too
    // (shapes in the world, whose edges fall between pixels).
    void begin(const glm::mat4& mvp, bool soft_edges = false);
    void rect(const platform::Rect& r, platform::Color c, float radius = 0.0f, float fill = 1.0f);
    // A texture whose alpha is the shape (text), tinted by `c`.
    void coverage(const platform::Rect& r, GLuint texture, platform::Color c);
    // A full-colour texture (a picture), with rounded corners.
    void picture(const platform::Rect& r, const std::shared_ptr<const platform::Picture>& p, float radius);

    // A rendered texture (bottom row first, premultiplied colour): a unit portrait.
    void figure(const platform::Rect& r, GLuint texture);

    // Draws what was queued into the bound framebuffer, with the blending in
    // place (source alpha over), and empties the queue. Pieces wholly inside
    // `hidden` (window pixels) are left out.
    void flush(const UiLayer::Box& hidden = {0, 0, 0, 0});
    // Sets what was queued aside as the frame's top layer, in a window of
    // `width` x `height` pixels, drawn the same way frame after frame (the
    // screen UI): what did not change since the last frame will come from
    // the cached layer. Other drawings may be queued and flushed before
    // flush_layered() draws it. Returns where it will be opaque (the
    // largest opaque piece): nothing drawn under it there will show.
    UiLayer::Box prepare_layered(int width, int height);
    // Draws the layer prepare_layered() set aside, over what is drawn.
    void flush_layered();
    // Writes the nearest depth where the prepared layer will be opaque.
    void hold_depth();

    // Ends a frame: releases textures of pictures no longer shown.
    void end_frame();

    // Counts of the last flush: draw calls and pieces drawn (a cached layer's
    // pieces not included), and whether the cached layer was drawn.
    struct Stats {
        int calls = 0, pieces = 0;
        bool layer = false;
    };
    [[nodiscard]] const Stats& stats() const { return stats_; }

private:
    enum Mode { solid = 0, rgba = 1, alpha = 2, rendered = 3, kModes = 4 };
    void draw(const platform::Rect& r, platform::Color c, float radius, float fill, Mode mode, GLuint texture,
              std::uint64_t content = 0);
    struct PictureEntry;
    const PictureEntry* picture_texture(const std::shared_ptr<const platform::Picture>& p);

    struct Vertex {
        glm::vec4 clip;
        glm::vec2 uv;     // in the shape's 0..1 coordinates
        glm::vec2 size;   // the shape's size, drawing units
        glm::vec4 color;
        glm::vec2 shape;  // corner radius, fill amount
    };
    // One quad queued: its program (rounded * kModes + mode) and texture; its
    // six vertices are at 6 * index in vertices_.
    struct Piece {
        int pass;
        GLuint texture;
        std::uint64_t content;  // what the texture holds, where its name alone may not say (pictures)
    };
    // The shape of the draw() in progress.
    struct Shape {
        glm::vec4 rect, color;
        float radius, fill;
        int pass;
        GLuint texture;
        std::uint64_t content;
    };
    // Queues a piece of the current shape: its corners (x0, y0, x1, y1) in
    // the shape's 0..1 coordinates.
    void piece(bool rounded, const glm::vec4& part);
    // Draws queued pieces [first, last) from the uploaded buffer.
    void draw_pieces(std::size_t first, std::size_t last);
    void upload();
    void clear_queue();
    // Each queued piece's signature and window box, for `width` x `height`.
    void measure(int width, int height);

    Program passes_[2 * kModes];
    Shape shape_{};
    glm::mat4 mvp_{1.0f};
    bool soft_edges_ = false;
    std::vector<Vertex> vertices_;
    std::vector<Piece> pieces_;
    std::vector<UiLayer::Box> boxes_;  // each piece's window box (flush_layered)
    std::vector<std::uint64_t> signatures_;
    // The layer prepare_layered() set aside, and its plan.
    std::vector<Vertex> layered_vertices_;
    std::vector<Piece> layered_pieces_;
    UiLayer::Plan plan_;
    UiLayer::Box occluder_{0, 0, 0, 0};
    int occluder_width_ = 0, occluder_height_ = 0;
    GLuint vao_ = 0, vbo_ = 0;
    std::size_t vbo_bytes_ = 0;
    UiLayer layer_;
    Stats stats_;
    struct PictureEntry {
        std::weak_ptr<const platform::Picture> owner;
        GLuint texture = 0;
        std::uint64_t serial = 0;  // a new number for every texture made
        bool used = false;
    };
    std::uint64_t pictures_made_ = 0;
    std::unordered_map<const platform::Picture*, PictureEntry> pictures_;
};

}  // namespace render

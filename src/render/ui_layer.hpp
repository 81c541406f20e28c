#pragma once
// A cached layer of the screen UI: a run of drawings that stayed the same
// from one frame to the next (an open panel, the advert under its countdown)
// is drawn once into a texture of the window's size, with premultiplied
// colour, and from then on laid over the frame in one textured pass while
// the same drawings come again, instead of being drawn anew. What changes
// (a countdown, a pressed button, a scrolling list) breaks the run: it is
// drawn live and the layer is made again from the run that stays.
//
// The layer knows drawings only by signatures its owner gives: a hash of
// everything that decides their pixels (corners, colours, textures).
// Composited over the same pixels, the layer gives the colours the drawings
// would have given, up to the rounding of one 8-bit step.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/gl.hpp"
#include "render/shader.hpp"

namespace render {

class UiLayer {
public:
    UiLayer() = default;
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    [[nodiscard]] bool init(std::string& error);

    // A drawing's bounds in window pixels, bottom row 0; `opaque`: it
    // covers every pixel of them in an opaque colour.
    struct Box {
        float x0, y0, x1, y1;
        bool opaque = false;
    };
    // The run of this frame's drawings [first, last) the layer stands for;
    // `build`: it must be drawn into the layer first (build()). Empty when
    // no run is long enough to be worth a layer: draw everything live.
    struct Plan {
        std::size_t first = 0, last = 0;
        bool build = false;
        [[nodiscard]] bool empty() const { return last <= first; }
    };
    // Plans a frame of `signatures` (one per drawing, in drawing order) in a
    // window of `width` x `height` pixels. Runs shorter than `min_run`
    // drawings are drawn live.
    [[nodiscard]] Plan plan(const std::vector<std::uint64_t>& signatures, int width, int height,
                            std::size_t min_run = 8);

    // Lays out a new layer for a plan that builds one: where its drawings
    // are (`boxes`: every drawing's bounds this frame) and where it is opaque.
    void shape(const Plan& plan, const std::vector<Box>& boxes);
    // Redraws the layer: `draw` draws the plan's run into the bound (layer)
    // framebuffer. The caller's framebuffer is bound again afterwards.
    void build(const std::function<void()>& draw);
    // The largest of the opaque `boxes`, to whole pixels inside it, in a
    // window of `width` x `height`; not `opaque` when there is none.
    [[nodiscard]] static Box opaque_inside(const std::vector<Box>& boxes, int width, int height);
    // Writes the nearest depth in `where` (an opaque_inside() box), and no
    // colour: what the 3D scene would draw there is hidden by the UI anyway.
    void hold_depth(const Box& where, int width, int height);
    // Lays the layer over the bound framebuffer: blended, except where an
    // opaque drawing of the run makes it opaque (copied). Leaves the
    // blending at source alpha over, the program and the vertex array unbound.
    void composite();

    // Ends a frame: the texture goes after a few seconds with no layer.
    void end_frame();
    [[nodiscard]] bool holds_texture() const { return texture_ != 0; }

private:
    bool matches(const std::vector<std::uint64_t>& signatures, std::size_t first) const;
    void release();

    Program program_, depth_program_;
    GLuint vao_ = 0, vbo_ = 0;              // the composite's bands
    GLuint depth_vao_ = 0, depth_vbo_ = 0;  // hold_depth()'s rect
    GLuint texture_ = 0, framebuffer_ = 0;
    int tex_width_ = 0, tex_height_ = 0;
    int blended_vertices_ = 0, copied_vertices_ = 0;  // of the composite pass, in vbo_, in that order

    // The run the layer holds, where it stood, and the window it was drawn for.
    std::vector<std::uint64_t> kept_;
    std::size_t head_ = 0, tail_ = 0;  // drawings before and after the run
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    std::vector<std::uint64_t> previous_;  // last frame's signatures
    int idle_frames_ = 0;                  // frames since the layer was last drawn
    int grow_streak_ = 0;                  // frames a longer run holding the layer's has stayed
};

}  // namespace render

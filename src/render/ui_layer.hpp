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

    // A drawing's bounds in window pixels, bottom row 0.
    struct Box {
        float x0, y0, x1, y1;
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

    // Redraws the layer: `draw` draws the plan's run into the bound (layer)
    // framebuffer; `boxes` are every drawing's bounds this frame. The
    // caller's framebuffer is bound again afterwards.
    void build(const Plan& plan, const std::vector<Box>& boxes, const std::function<void()>& draw);
    // Lays the layer over the bound framebuffer. Leaves the blending at
    // source alpha over, the program and the vertex array unbound.
    void composite();

    // Ends a frame: the texture goes after a few seconds with no layer.
    void end_frame();
    [[nodiscard]] bool holds_texture() const { return texture_ != 0; }

private:
    bool matches(const std::vector<std::uint64_t>& signatures, std::size_t first) const;
    void release();

    Program program_;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint texture_ = 0, framebuffer_ = 0;
    int tex_width_ = 0, tex_height_ = 0;
    int bands_vertices_ = 0;  // of the composite pass, in vbo_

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

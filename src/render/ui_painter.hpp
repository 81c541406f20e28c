#pragma once
// Draws UI rectangles: rounded, filled from the left, solid or textured (text,
// pictures), in any space a matrix maps them from: reference pixels for the
// screen, canvas pixels for world-space canvases. Rounded corners are cut by a
// signed distance in the fragment shader, antialiased over one window pixel;
// square rectangles go through a plain pass without it.
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>

#include "devices/picture.hpp"
#include "runtime/ui.hpp"
#include "render/gl.hpp"
#include "render/shader.hpp"

namespace render {

class UiPainter {
public:
    UiPainter() = default;
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    [[nodiscard]] bool init(std::string& error);

    // Starts a batch of drawings whose coordinates `mvp` maps to clip space.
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

    // Ends a frame: releases textures of pictures no longer shown.
    void end_frame();

private:
    enum Mode { solid = 0, rgba = 1, alpha = 2, rendered = 3 };
    void draw(const platform::Rect& r, platform::Color c, float radius, float fill, Mode mode, GLuint texture);
    GLuint picture_texture(const std::shared_ptr<const platform::Picture>& p);

    // One program and its uniforms; `batch` is the begin() whose matrix it holds.
    struct Pass {
        Program program;
        GLint u_mvp = -1, u_rect = -1, u_color = -1, u_radius = -1, u_fill = -1, u_mode = -1, u_tex = -1, u_part = -1;
        unsigned batch = 0;
        unsigned shape = 0;  // the draw() whose shape its uniforms hold
        bool build(const char* defines, std::string& error);
    };
    // The rect of the draw() in progress.
    struct Shape {
        glm::vec4 rect, color;
        float radius, fill;
        int mode;
    };
    // Draws a piece of the current shape through `pass`: its corners (x0, y0,
    // x1, y1) in the shape's 0..1 coordinates.
    void piece(Pass& pass, const glm::vec4& part);

    Pass rounded_, plain_;
    Shape shape_{};
    unsigned shape_id_ = 0;  // bumped by every draw()
    Pass* current_ = nullptr;  // the program in use since begin()
    glm::mat4 mvp_{1.0f};
    unsigned batch_ = 0;
    bool soft_edges_ = false;
    GLuint vao_ = 0, vbo_ = 0;
    struct PictureEntry {
        std::weak_ptr<const platform::Picture> owner;
        GLuint texture = 0;
        bool used = false;
    };
    std::unordered_map<const platform::Picture*, PictureEntry> pictures_;
};

}  // namespace render

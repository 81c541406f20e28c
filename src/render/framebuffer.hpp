#pragma once
// An off-screen colour and depth target, for screenshots and benchmarks: the
// picture does not depend on the window being shown or on its size.
#include <cstdint>
#include <string>
#include <vector>

#include "render/gl.hpp"

namespace render {

class Framebuffer {
public:
    Framebuffer() = default;
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    [[nodiscard]] bool create(int width, int height, std::string& error);
    void bind() const;
    // RGBA rows, top row first.
    [[nodiscard]] std::vector<std::uint8_t> read() const;
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

// Writes RGBA rows (top first) as a PNG file; false with a message.
[[nodiscard]] bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                             std::string& error);

}  // namespace render

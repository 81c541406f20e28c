/*
 * Renders into an off-screen target and turns its pixels into a PNG. Framebuffer::create builds
 * one colour and one depth renderbuffer and leaves the framebuffer bound, so drawing can follow at
 * once. After drawing, read() copies the pixels back with the top row first, which is the row
 * order write_png expects. The OpenGL calls need a current context and a successful gl::load.
 */
#include "render/framebuffer.hpp"

#include <png.h>

#include <algorithm>

namespace render {

// A handle of 0 means it was never generated, so an object on which create() was never called
// makes no GL call here. Otherwise the context must still be current.
Framebuffer::~Framebuffer() {
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    if (color_) gl::DeleteRenderbuffers(1, &color_);
    if (depth_) gl::DeleteRenderbuffers(1, &depth_);
}

bool Framebuffer::create(int width, int height, std::string& error) {
    width_ = width;
    height_ = height;
    gl::GenFramebuffers(1, &fbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::GenRenderbuffers(1, &color_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, color_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    gl::GenRenderbuffers(1, &depth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    // On failure the handles stay set, and the destructor frees them.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "cannot make an off-screen picture of " + std::to_string(width) + "x" + std::to_string(height) +
                " (framebuffer status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

void Framebuffer::bind() const { gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_); }

// Binds this framebuffer and leaves it bound, so a caller that goes on drawing elsewhere must bind
// its own target again.
std::vector<std::uint8_t> Framebuffer::read() const {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(height_));
    bind();
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    std::vector<std::uint8_t> out(bottom_up.size());
    // GL returns the bottom row first, so rows are copied in reverse: with a height of 3, output
    // row 0 comes from source row 2.
    for (int y = 0; y < height_; ++y)
        std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height_ - 1 - y)),
                    row, out.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    return out;
}

bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Drop alpha: the picture is what the window shows, opaque.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // Four bytes in become three out: pixel 1 is read from i = 4 and written at j = 3. The bounds
    // stop at the shorter buffer, and pixels with no input stay black.
    for (std::size_t i = 0, j = 0; i + 3 < rgba.size() && j + 2 < rgb.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    // The row stride of 0 tells libpng that the rows are tightly packed.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = "cannot write " + path + ": " + image.message;
        return false;
    }
    return true;
}

}  // namespace render

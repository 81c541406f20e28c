#pragma once
// An SDL window with an OpenGL 3.3 core context and the renderer's entry
// points loaded. Failures are one-line messages: no display, or a driver
// without OpenGL 3.3; never a crash.
#include <SDL.h>

#include <string>

namespace render {

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // `hidden`: for pictures rendered off screen (screenshots, benchmarks).
    [[nodiscard]] bool open(const char* title, int width, int height, bool hidden, std::string& error);

    [[nodiscard]] SDL_Window* window() const { return window_; }
    // Size of the GL drawable in pixels (can differ from the window size on high-DPI screens).
    void drawable_size(int& w, int& h) const;
    // Whether vsync is on (it may not be available, e.g. under Xvfb).
    [[nodiscard]] bool vsync() const { return vsync_; }
    void swap() const { SDL_GL_SwapWindow(window_); }
    // Waits until the GPU has finished everything handed to it, the last swap
    // included, so frames never queue up: without a real vsync (a virtual
    // display, SDL's offscreen driver) a software renderer would otherwise let
    // them pile up and then stall for seconds.
    void wait_for_gpu() const;

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool video_ = false;
    bool vsync_ = false;
};

}  // namespace render

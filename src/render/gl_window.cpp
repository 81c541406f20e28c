/*
 * Opens an SDL window with an OpenGL context and refuses to go on unless the context is recent
 * enough for the renderer. open() works in strict order: video subsystem, context attributes,
 * window, context, entry points, version check, vsync. Each failure returns false with a message
 * and leaves what was already made to the destructor. Once it has succeeded, wait_for_gpu() lets
 * the caller block until submitted drawing is done.
 */
#include "render/gl_window.hpp"

#include "render/gl.hpp"

namespace render {

namespace {
#ifdef __EMSCRIPTEN__
// A page draws through WebGL2, which is OpenGL ES 3.0.
constexpr int kProfile = SDL_GL_CONTEXT_PROFILE_ES, kMajor = 3, kMinor = 0;
constexpr const char* kApi = "WebGL2";
#else
constexpr int kProfile = SDL_GL_CONTEXT_PROFILE_CORE, kMajor = 3, kMinor = 3;
constexpr const char* kApi = "OpenGL 3.3";
#endif
}  // namespace

// Undoes open() in reverse order, skipping steps that were never reached.
GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlWindow::open(const char* title, int width, int height, bool hidden, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display (") + SDL_GetError() +
                "): set DISPLAY, run under xvfb-run, or use --headless";
        return false;
    }
    video_ = true;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kProfile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kMinor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
#ifndef NDEBUG
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        error = std::string("cannot open a window with OpenGL: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string(kApi) + " is not available on this display (" + SDL_GetError() +
                "); update the graphics driver, or use Mesa's software renderer (LIBGL_ALWAYS_SOFTWARE=1)";
        return false;
    }
    // This needs the context just made current, and the version query below already goes through
    // the loaded pointers.
    if (!gl::load(error)) {
        error = std::string(kApi) + " is not available: " + error;
        return false;
    }
    GLint major = 0, minor = 0;
    gl::GetIntegerv(GL_MAJOR_VERSION, &major);
    gl::GetIntegerv(GL_MINOR_VERSION, &minor);
    // The minor version counts only when the major is equal: where 3.3 is needed, 3.2 is refused
    // and 4.0 passes.
    if (major < kMajor || (major == kMajor && minor < kMinor)) {
        error = std::string(kApi) + " is not available: the driver gives " + std::to_string(major) + "." +
                std::to_string(minor) + "; update the graphics driver, or use LIBGL_ALWAYS_SOFTWARE=1";
        return false;
    }
    // Vsync may be refused (Xvfb, some drivers): then the loop paces itself.
    vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    return true;
}

void GlWindow::wait_for_gpu() const {
    constexpr GLuint64 kGiveUpNs = 1'000'000'000;  // a lost GPU must not hang the loop
    GLsync fence = gl::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!fence) return;
    // The flush bit sends the fence to the GPU; without it the wait could run to its limit. The
    // result is ignored, so a timeout returns like a finished wait.
    gl::ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kGiveUpNs);
    gl::DeleteSync(fence);
}

// Gives pixels, which can outnumber window units because the window allows high DPI.
void GlWindow::drawable_size(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

}  // namespace render

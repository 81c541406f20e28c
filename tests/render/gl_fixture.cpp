/*
 * Opens one hidden window and renderer per test process, draws engines into off-screen pictures
 * and measures the pixels that come back. The first suite to start makes the shared GL state, and
 * later suites find it there and reuse it. If the window or the renderer fails to start, the
 * stored error text becomes the skip message of each fixture test. Each picture gets its own
 * framebuffer, which is bound before the renderer draws and read back afterwards.
 */
#include "gl_fixture.hpp"

#include <png.h>

#include <cstdlib>
#include <set>

#include "render/framebuffer.hpp"
#include "render/gl_window.hpp"

namespace render_test {

namespace {

struct Gl {
    render::GlWindow window;
    render::Renderer renderer;
    std::string error;
    bool ok = false;
};
Gl* gl_state = nullptr;

}  // namespace

// Four bytes a pixel, rows from the top: in a picture 4 wide, (2, 1) starts at byte (1 * 4 + 2) *
// 4 = 24. Nothing is clamped here, so x and y must lie inside the picture.
Rgb Shot::at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

int Shot::count(Rgb c, int tol, int x0, int y0, int x1, int y1) const {
    int n = 0;
    // The rectangle is half open and cut to the picture, so it may hang over an edge; one wholly
    // outside counts 0.
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
            const Rgb p = at(x, y);
            if (std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol) ++n;
        }
    return n;
}

int Shot::distinct_colors() const {
    std::set<std::uint32_t> seen;
    // Red, green and blue are packed into one number; alpha is left out, so pixels differing only
    // in alpha count as one colour.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        seen.insert(static_cast<std::uint32_t>(rgba[i]) << 16 | static_cast<std::uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2]);
    return static_cast<int>(seen.size());
}

void Shot::save_if_asked(const std::string& name) const {
    const char* dir = std::getenv("MB_RENDER_SAVE");
    if (!dir) return;
    std::string error;
    (void)render::write_png(std::string(dir) + "/" + name + ".png", width, height, rgba, error);
}

TestWorld::TestWorld(std::function<void(platform::Engine&)> build) {
    platform::Services s;
    // The engine is handed pointers to this object's own members, which therefore have to outlive
    // it.
    s.prefs = &prefs;
    s.log = &log;
    s.random = &random;
    s.haptics = &haptics;
    s.audio = &audio;
    s.links = &links;
    s.ads = &ads;
    engine = std::make_unique<platform::Engine>(s, std::vector<platform::SceneDef>{{"test", std::move(build)}}, 60);
    engine->load_scene_now(0);
}

void GlFixture::SetUpTestSuite() {
    if (gl_state) return;
    // The last argument 0 keeps a value the caller has already set. These variables must be in
    // place before the window opens, because SDL and Mesa read them as they start.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // A few rasteriser threads are plenty for pictures this small. With one per
    // core in every test process of a parallel run, the leak checker, which
    // stops every thread at exit, now and then crashed in the stopping.
    setenv("LP_NUM_THREADS", "2", 0);
    gl_state = new Gl;
    // The renderer is initialised only once the window has opened, as it needs that window's
    // context.
    gl_state->ok = gl_state->window.open("render test", 64, 64, true, gl_state->error) &&
                   gl_state->renderer.init(gl_state->error);
}

void GlFixture::TearDownTestSuite() {}

void GlFixture::SetUp() {
    if (!gl_state->ok) GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << gl_state->error;
}

render::Renderer& GlFixture::renderer() { return gl_state->renderer; }

Shot GlFixture::render(const platform::Engine& engine, int width, int height, const render::FrameOptions& options) {
    render::Framebuffer target;
    std::string error;
    // An ASSERT can't be used in a function that returns a value, so a failed create is reported
    // and the code goes on.
    EXPECT_TRUE(target.create(width, height, error)) << error;
    target.bind();
    gl_state->renderer.render(engine, platform::Viewport::fit(width, height), options);
    Shot s;
    s.width = width;
    s.height = height;
    s.rgba = target.read();
    return s;
}

}  // namespace render_test

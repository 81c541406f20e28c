#pragma once
// Renders engines in-process into an off-screen picture: a hidden window with
// an OpenGL 3.3 context (Mesa's software renderer; SDL's offscreen driver when
// there is no X display). Tests skip only when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/ads.hpp"
#include "devices/audio.hpp"
#include "runtime/engine.hpp"
#include "devices/haptics.hpp"
#include "devices/links.hpp"
#include "devices/log.hpp"
#include "devices/prefs.hpp"
#include "devices/random.hpp"
#include "render/renderer.hpp"

namespace render_test {

struct Rgb {
    int r, g, b;
};

struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    [[nodiscard]] Rgb at(int x, int y) const;
    // Pixels within `tolerance` (per channel) of `c` inside the window rectangle.
    [[nodiscard]] int count(Rgb c, int tolerance, int x0, int y0, int x1, int y1) const;
    [[nodiscard]] int distinct_colors() const;
    void save_if_asked(const std::string& name) const;  // MB_RENDER_SAVE=DIR writes DIR/name.png
};

// An engine over recording services, with one scene built by `build`.
struct TestWorld {
    platform::Log log;
    platform::Random random{1};
    platform::MemoryPrefs prefs;
    platform::RecordingHaptics haptics;
    platform::RecordingAudio audio;
    platform::RecordingLinks links;
    platform::ScriptedAds ads;
    std::unique_ptr<platform::Engine> engine;
    explicit TestWorld(std::function<void(platform::Engine&)> build);
};

class GlFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    Shot render(const platform::Engine& engine, int width, int height, const render::FrameOptions& options = {});
    render::Renderer& renderer();
};

}  // namespace render_test

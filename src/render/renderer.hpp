#pragma once
// One frame of the window: the 3D scene through the main camera, world-space
// canvases and unit badges, the screen UI on the reference layout, then the
// window's own overlays (house advert, frame-time readout). Needs a current GL
// context with the entry points loaded.
#include <optional>
#include <string>

#include "devices/ads_house.hpp"
#include "runtime/engine.hpp"
#include "render/scene_renderer.hpp"
#include "render/text_cache.hpp"
#include "render/ui_painter.hpp"
#include "runtime/ui_scene.hpp"
#include "render/unit_portraits.hpp"
#include "runtime/viewport.hpp"

namespace render {

struct FrameOptions {
    int pressed_control = -1;               // index into ui().controls drawn pressed
    const platform::HouseAdView* ad = nullptr;  // the advert showing, if any
    std::string readout;                    // frame-time overlay text; empty: none
    std::vector<float> readout_graph;       // its graph: busy ms of the newest frames, oldest first
    glm::vec2 shake{0.0f};                  // camera offset along its right and up axes, world units
};

class Renderer {
public:
    [[nodiscard]] bool init(std::string& error);

    // Gathers the scene and draws it into the bound framebuffer of the viewport's size.
    void render(const platform::Engine& engine, const platform::Viewport& viewport, const FrameOptions& options);

    // The UI of the last frame rendered: its controls and hit boxes.
    [[nodiscard]] const platform::UiScene& ui() const { return ui_; }
    // Forgets the cached unit pictures (benchmarks of the frame that renders them).
    void drop_portraits() { portraits_.clear(); }
    // The advert's close button in reference pixels, when the last frame drew it.
    [[nodiscard]] const std::optional<platform::Rect>& ad_close_rect() const { return ad_close_; }

private:
    // The screen drawings from index `first` on.
    void draw_screen_ui(const platform::Viewport& vp, int pressed, std::size_t first);
    // Pieces wholly inside `hidden` (window pixels, under an opaque screen layer) are left out.
    void draw_world_ui(const platform::Engine& engine, const platform::Viewport& vp, const glm::mat4& view_proj,
                       const UiLayer::Box& hidden);
    void draw_text(const platform::Text& t, const platform::Rect& r, float window_px_per_unit,
                   float snap_scale, glm::vec2 snap_offset);
    void screen_text(const platform::Text& t, const platform::Rect& r);
    void draw_ad(const platform::HouseAdView& ad);
    void draw_readout(const std::string& text, const std::vector<float>& graph);

    SceneRenderer scene_;
    UiPainter painter_;
    UnitPortraits portraits_;
    TextCache text_;
    platform::UiScene ui_;
    std::vector<platform::UiDraw> sprites_;  // of the last scene loaded, hidden ones too
    int scene_index_ = -1;                    // the scene of the last frame
    std::optional<platform::Rect> ad_close_;
    platform::Viewport vp_;  // of the frame being drawn
};

}  // namespace render

#pragma once
// Unit figures shown in the screen UI (the card list, the new-unit panels):
// the same low-poly figure the 3D scene draws, standing idle, lit, turned to
// the viewer and fitted to the drawing's rect. Each (kind, level, colour,
// size) is rendered once at twice the window's pixel size and averaged down
// into a texture of the shown size, so a list of many cards costs one
// textured rect per card a frame.
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/look.hpp"
#include "runtime/ui.hpp"
#include "render/gl.hpp"
#include "render/scene_renderer.hpp"
#include "runtime/ui_scene.hpp"
#include "scenes/shapes.hpp"

namespace render {

// The unit a sprite name stands for, if it names one.
[[nodiscard]] std::optional<scenes::Shape> unit_sprite(std::string_view sprite);

// The parts of a portrait (opaque only) and the projection that fits them to
// an aspect of width / height.
struct Portrait {
    std::vector<Part> parts;
    glm::mat4 view_proj{1.0f};
};
[[nodiscard]] Portrait portrait_of(scenes::Shape shape, int level, platform::Color cloth, float aspect);

class UnitPortraits {
public:
    UnitPortraits() = default;
    ~UnitPortraits();
    UnitPortraits(const UnitPortraits&) = delete;
    UnitPortraits& operator=(const UnitPortraits&) = delete;

    // Renders the unit sprites among `screen` that have no picture yet, for a
    // window of `px_per_ref` pixels per reference pixel. Keeps the bound
    // framebuffer; the caller sets its viewport afterwards.
    void prepare(SceneRenderer& scene, const std::vector<platform::UiDraw>& screen, float px_per_ref);
    // The picture of a unit sprite drawing prepared this frame, or 0. It is
    // drawn bottom-up with premultiplied colour (UiPainter::figure).
    [[nodiscard]] GLuint texture(const platform::UiDraw& d, float px_per_ref) const;
    // Ends a frame: drops pictures not shown lately once there are many.
    void end_frame();
    // Drops every picture.
    void clear();

private:
    struct Key {
        int shape, level, width, height;
        std::uint32_t color;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        GLuint texture = 0;
        bool used = false;
    };
    [[nodiscard]] static std::optional<Key> key_of(const platform::UiDraw& d, float px_per_ref);
    GLuint render(SceneRenderer& scene, const Key& k, platform::Color cloth);

    std::unordered_map<Key, Entry, KeyHash> entries_;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;  // the supersampled target, kept at the largest size asked
    GLuint out_fbo_ = 0;                      // writes a picture's texture
    int target_w_ = 0, target_h_ = 0;
};

}  // namespace render

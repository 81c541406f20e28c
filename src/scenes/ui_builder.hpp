#pragma once
// Small helpers that build screen UI objects for the scene builders, and the
// palette every screen shares so the game looks like one piece.
#include <functional>
#include <string>

#include "runtime/engine.hpp"
#include "runtime/ui.hpp"

namespace scenes {

namespace palette {
inline constexpr platform::Color clear{0, 0, 0, 0};
inline constexpr platform::Color night{0.09f, 0.11f, 0.20f, 1};      // splash and overlay backgrounds
inline constexpr platform::Color panel{0.14f, 0.17f, 0.30f, 1};  // panel bodies: opaque, a panel over a panel hides it
inline constexpr platform::Color defeat{0.40f, 0.11f, 0.15f, 1};  // the defeat panel: a colour of its own
inline constexpr platform::Color panel_edge{0.30f, 0.36f, 0.60f, 1};
inline constexpr platform::Color bar_back{0.05f, 0.06f, 0.12f, 0.85f};
inline constexpr platform::Color white{1, 1, 1, 1};
inline constexpr platform::Color soft_white{0.88f, 0.91f, 1.0f, 1};
inline constexpr platform::Color gold{1.0f, 0.80f, 0.20f, 1};
inline constexpr platform::Color fight{0.93f, 0.28f, 0.22f, 1};      // the fight button
inline constexpr platform::Color melee{0.24f, 0.56f, 0.95f, 1};      // melee buy and cards
inline constexpr platform::Color archer{0.20f, 0.74f, 0.45f, 1};     // archer buy and cards
inline constexpr platform::Color video{0.62f, 0.35f, 0.90f, 1};      // rewarded-video variants
inline constexpr platform::Color neutral{0.34f, 0.38f, 0.52f, 1};    // secondary controls
inline constexpr platform::Color shade{0, 0, 0, 0.55f};              // dims the board behind panels
}  // namespace palette

// A plain UI object with a rect and, if the colour is visible, an image.
platform::Object& ui_box(platform::Engine& e, platform::Object* parent, std::string name, platform::Rect r,
                         platform::Color c = palette::clear, float radius = 0.0f);
// A text label filling the rect.
platform::Text& ui_label(platform::Engine& e, platform::Object* parent, std::string name, platform::Rect r,
                         std::string text, float size, platform::Color c = palette::white);
// A control: where it is, how it looks, its caption and what a click does.
struct ButtonDef {
    std::string name;
    platform::Rect rect;
    platform::Color color = palette::clear;
    std::string caption = {};  // none: no caption child
    float caption_size = 56.0f;
    std::function<void()> action = {};
};
// A control with a rounded background and, when it has one, a caption child.
platform::Object& ui_button(platform::Engine& e, platform::Object* parent, ButtonDef def);

}  // namespace scenes

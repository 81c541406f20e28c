#pragma once
// Screen UI elements, laid out on the 1080x1920 reference screen. A UiRect
// places its object relative to the nearest ancestor with a UiRect (top-left
// origin, pixels); the window scales the whole layout to its size.
#include <functional>
#include <memory>
#include <string>

#include "devices/picture.hpp"
#include "runtime/scene.hpp"

namespace platform {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

class UiRect : public Component {
public:
    UiRect() = default;
    explicit UiRect(Rect r) : rect(r) {}
    Rect rect;  // relative to the parent UiRect
    [[nodiscard]] Rect screen_rect() const;
};

// A filled shape: a panel background, a bar, a marker. `enabled` hides the
// drawing without hiding the object; `fill_amount` (0..1) cuts it from the left.
// With `sprite` naming a unit ("melee_unit", "archer_unit") the window draws
// that unit's figure of `sprite_level` filling the rect, dressed in `color`,
// in place of the shape (headless runs ignore it).
class Image : public Component {
public:
    Color color;
    float fill_amount = 1.0f;
    bool enabled = true;
    float corner_radius = 0.0f;  // reference pixels
    bool blocks_presses = true;  // false: drawn only; a press passes to what lies beneath (a pointing hand)
    std::string sprite;          // a picture the renderer knows by name, or empty
    int sprite_level = 1;        // the level of a unit sprite, read each frame
};

class Text : public Component {
public:
    enum class Align { left, center, right };
    Text() = default;
    explicit Text(std::string t, float size_px = 48.0f) : text(std::move(t)), size(size_px) {}
    std::string text;
    float size = 48.0f;  // reference pixels
    Color color;
    Align align = Align::center;
    bool bold = true;
};

// A control: a tap on it (or the driver's `tap`) runs its action between
// frames, through Engine::act, so the action sees every active object started.
class Button : public Component {
public:
    std::function<void()> on_click;
    bool interactable = true;
    void click();
};

// Shows a decoded picture in place of the object's own look while one is set.
class PictureView : public Component {
public:
    std::shared_ptr<const Picture> picture;
    // Reference-screen pixels the picture is drawn at: a larger picture is
    // kept (and cached) at this size, not at the size it was sent at.
    int shown_width = 0;
    int shown_height = 0;
};

// Marks a subtree whose UiRects are in world units on a plane at this object
// (health bars, floating coin texts) instead of screen pixels.
class WorldCanvas : public Component {
public:
    float pixels_per_unit = 100.0f;  // UiRect pixels per world unit
};

}  // namespace platform

#pragma once
// One frame's UI, gathered from the loaded scenes: what to draw, in drawing
// order (depth first, roots in creation order, so later is on top), and the
// controls with the rectangles that clicks are tested against. Only objects
// active in the hierarchy take part. Subtrees under a WorldCanvas are collected
// apart, with the matrix that puts their pixels into the world.
//
// The draw entries point at components and are valid for the frame they were
// gathered in; controls are held by Ref so a click after a scene load is safe.
#include <glm/glm.hpp>
#include <vector>

#include "runtime/engine.hpp"
#include "runtime/ui.hpp"
#include "runtime/hit_test.hpp"

namespace platform {

struct UiDraw {
    enum Kind { shape, photo, label } kind = shape;
    Rect rect;  // reference pixels (screen) or canvas pixels (world)
    const Image* image = nullptr;        // shape: the image; photo: its corners, if any
    const PictureView* picture = nullptr;
    const Text* text = nullptr;
    int control = -1;  // index into UiScene::controls
};

struct CanvasDraw {
    glm::mat4 to_world{1.0f};  // canvas pixels (y down) to world units
    float pixels_per_unit = 100.0f;
    glm::vec3 position{0.0f};  // world position of the canvas
    const Object* holder = nullptr;  // the object the canvas hangs from (a unit, for its health bar)
    std::vector<UiDraw> items;
};

struct UiScene {
    std::vector<UiDraw> screen;
    std::vector<CanvasDraw> canvases;
    std::vector<Ref<Button>> controls;
    std::vector<Rect> control_rects;  // reference pixels
    std::vector<HitBox> hits;                    // screen drawings and controls, drawing order

    // Replaces the contents with the engine's current UI.
    void collect(const Engine& engine);
};

// Every screen shape drawn as a named sprite, hidden ones too, where it would
// be drawn: what a panel may show next, for pictures prepared ahead.
void collect_sprites(const Engine& engine, std::vector<UiDraw>& out);

}  // namespace platform

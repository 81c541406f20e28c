#pragma once
// Where the 1080x1920 reference layout sits in a window of any size: scaled to
// fit whole and centred (letterboxed), never cut off. Screen UI, its hit test
// and pointer input all go through this one mapping; the 3D view is fitted the
// same way and extends into the bars instead of leaving them empty.
#include <glm/glm.hpp>

#include "runtime/camera.hpp"

namespace platform {

struct Viewport {
    int width = 1080;    // drawable pixels
    int height = 1920;
    float scale = 1.0f;  // window pixels per reference pixel
    float offset_x = 0;  // window pixels from the left to the reference origin
    float offset_y = 0;  // ... and from the top

    [[nodiscard]] static Viewport fit(int width, int height);

    [[nodiscard]] glm::vec2 to_reference(glm::vec2 window_px) const {
        return {(window_px.x - offset_x) / scale, (window_px.y - offset_y) / scale};
    }
    [[nodiscard]] glm::vec2 to_window(glm::vec2 reference) const {
        return {offset_x + reference.x * scale, offset_y + reference.y * scale};
    }
    // Reference pixels (top-left origin) to clip space of the whole window.
    [[nodiscard]] glm::mat4 screen_projection() const;
    // Clip space of the reference screen to clip space of the whole window: put
    // in front of a camera's reference projection.
    [[nodiscard]] glm::mat4 fit_clip() const;
};

}  // namespace platform

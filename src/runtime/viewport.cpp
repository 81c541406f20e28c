/*
 * Fits the reference screen into a window and builds the clip space matrices from the resulting
 * scale and offsets.
 */
#include "runtime/viewport.hpp"

#include <algorithm>
#include <cmath>

namespace platform {


Viewport Viewport::fit(int width, int height) {
    Viewport v;
    // At least 1, so a window of size zero never gives a zero scale, by which to_reference
    // divides.
    v.width = std::max(width, 1);
    v.height = std::max(height, 1);
    // The smaller ratio lets both sides fit: 1920x1080 gives min(1.78, 0.5625) = 0.5625, and
    // offset_x = floor(656.25) = 656.
    v.scale = std::min(static_cast<float>(v.width) / kScreenWidth, static_cast<float>(v.height) / kScreenHeight);
    v.offset_x = std::floor((static_cast<float>(v.width) - kScreenWidth * v.scale) * 0.5f);
    v.offset_y = std::floor((static_cast<float>(v.height) - kScreenHeight * v.scale) * 0.5f);
    return v;
}

glm::mat4 Viewport::screen_projection() const {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    glm::mat4 m(1.0f);
    m[0][0] = 2.0f * scale / w;
    m[1][1] = -2.0f * scale / h;
    m[3][0] = 2.0f * offset_x / w - 1.0f;
    m[3][1] = 1.0f - 2.0f * offset_y / h;
    return m;
}

glm::mat4 Viewport::fit_clip() const {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float rw = kScreenWidth * scale, rh = kScreenHeight * scale;
    glm::mat4 m(1.0f);
    m[0][0] = rw / w;
    m[1][1] = rh / h;
    m[3][0] = (2.0f * offset_x + rw) / w - 1.0f;
    m[3][1] = 1.0f - (2.0f * offset_y + rh) / h;
    return m;
}

}  // namespace platform

#pragma once
// Keeps the labels floating over units (a health bar with its level badge)
// clear of one another where units crowd together in a fight. Only where the
// labels are drawn moves: the units and the battle are untouched.
#include <vector>

namespace render {

// One unit's labels on screen: a box with y up, and its depth from the eye.
struct LabelBox {
    float x0, y0, x1, y1;
    float depth;
};

// How far up each box is moved so that no two overlap, `gap` apart at least.
// Nearer labels keep their place; farther ones, already higher on screen,
// climb over them.
[[nodiscard]] std::vector<float> spread_labels(const std::vector<LabelBox>& boxes, float gap);

}  // namespace render

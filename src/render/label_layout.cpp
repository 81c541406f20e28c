/*
 * Settles boxes one at a time from nearest to farthest, testing each against those already
 * settled, whose lifts no longer change; equal depths keep their input order.
 */
#include "render/label_layout.hpp"

#include <algorithm>
#include <numeric>

namespace render {

std::vector<float> spread_labels(const std::vector<LabelBox>& boxes, float gap) {
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return boxes[a].depth < boxes[b].depth; });
    std::vector<float> lift(boxes.size(), 0.0f);
    std::vector<std::size_t> placed;
    for (const std::size_t i : order) {
        const LabelBox& b = boxes[i];
        // Each pass lifts the box over one placed box it meets; it only ever
        // rises, so it meets each at most once.
        for (std::size_t pass = 0; pass <= placed.size(); ++pass) {
            bool moved = false;
            for (const std::size_t j : placed) {
                const LabelBox& p = boxes[j];
                const float top = p.y1 + lift[j];
                const bool across = b.x0 < p.x1 && p.x0 < b.x1;
                const bool up_down = b.y0 + lift[i] < top + gap && p.y0 + lift[j] < b.y1 + lift[i] + gap;
                if (across && up_down) {
                    // Puts the bottom edge `gap` above the placed top: y0 = 2, top = 5 and gap = 1
                    // give a lift of 4.
                    lift[i] = top + gap - b.y0;
                    moved = true;
                }
            }
            // A rise can run into a box tested earlier in the same pass, so another pass follows
            // until nothing moves.
            if (!moved) break;
        }
        placed.push_back(i);
    }
    return lift;
}

}  // namespace render

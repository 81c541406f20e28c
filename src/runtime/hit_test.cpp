/*
 * Finds the topmost drawing under a point by searching the draw order backwards, and picks a place
 * free of controls.
 */
#include "runtime/hit_test.hpp"

namespace platform {

int hit_test(const std::vector<HitBox>& boxes, glm::vec2 p) {
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        if (it->rect.contains(p.x, p.y)) return it->control;
    return -1;
}

namespace {

bool overlaps(const Rect& a, const Rect& b) {
    // Strict comparisons: rectangles that only share an edge, such as x 0 to 10 and x 10 to 20, do
    // not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

Rect clear_spot(const std::vector<Rect>& spots, const std::vector<Rect>& controls) {
    for (const Rect& s : spots) {
        bool clear = true;
        for (const Rect& c : controls) clear = clear && !overlaps(s, c);
        if (clear) return s;
    }
    return spots.empty() ? Rect{} : spots.back();
}

}  // namespace platform

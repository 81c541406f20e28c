/*
 * Routes one pointer from press to release, held by either a control or the board, never both.
 * down() picks the holder by hit test, and move() and up() then follow it wherever the pointer
 * goes. The control is kept as a Ref and its index looked up afresh, since an index holds only for
 * the UiScene it came from.
 */
#include "runtime/pointer_router.hpp"

namespace platform {

int PointerRouter::index_of(const UiScene& ui, const Button* control) {
    if (!control) return -1;
    for (std::size_t i = 0; i < ui.controls.size(); ++i)
        if (ui.controls[i].get() == control) return static_cast<int>(i);
    return -1;
}

int PointerRouter::control_at(const UiScene& ui, glm::vec2 p) { return hit_test(ui.hits, p); }

bool PointerRouter::reaches(const UiScene& ui, const Button& control) {
    const int i = index_of(ui, &control);
    if (i < 0) return false;
    const Rect& r = ui.control_rects[static_cast<std::size_t>(i)];
    // A rectangle at (10, 20) sized 100 by 40 is probed at (60, 40).
    return control_at(ui, {r.x + r.w / 2, r.y + r.h / 2}) == i;
}

void PointerRouter::down(glm::vec2 p, const UiScene& ui, Input& input) {
    if (control_ || board_) return;  // already held
    const int hit = control_at(ui, p);
    if (hit >= 0) {
        control_ = ui.controls[static_cast<std::size_t>(hit)];
        inside_ = true;
        return;
    }
    board_ = true;
    input.queue_pointer_down(p);
}

void PointerRouter::move(glm::vec2 p, const UiScene& ui, Input& input) {
    if (board_) {
        input.queue_pointer_move(p);
        return;
    }
    const int i = index_of(ui, control_.get());
    // A control that is gone or not drawn gives -1 and counts as outside.
    inside_ = i >= 0 && ui.control_rects[static_cast<std::size_t>(i)].contains(p.x, p.y);
}

void PointerRouter::up(glm::vec2 p, const UiScene& ui, Input& input) {
    if (board_) {
        // Queued before the release, so the final position comes first.
        input.queue_pointer_move(p);
        input.queue_pointer_up();
        board_ = false;
        return;
    }
    const int i = index_of(ui, control_.get());
    Button* b = control_.get();
    // Let go before click(), so the action runs with no press held.
    control_ = {};
    if (b && i >= 0 && ui.control_rects[static_cast<std::size_t>(i)].contains(p.x, p.y)) b->click();
}

void PointerRouter::cancel(Input& input) {
    if (board_) input.queue_pointer_up();
    board_ = false;
    control_ = {};
}

int PointerRouter::pressed(const UiScene& ui) const {
    const Button* b = control_.get();
    if (!b || !inside_ || !b->interactable) return -1;
    return index_of(ui, control_.get());
}

}  // namespace platform

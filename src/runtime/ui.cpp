#include "runtime/ui.hpp"

#include "runtime/engine.hpp"

namespace platform {

Rect UiRect::screen_rect() const {
    Rect r = rect;
    for (Object* p = object().parent(); p; p = p->parent()) {
        if (auto* pr = p->get<UiRect>()) {
            r.x += pr->rect.x;
            r.y += pr->rect.y;
        }
    }
    return r;
}

void Button::click() {
    if (!interactable || !on_click) return;
    // A start() that runs first may switch the control off. The action runs
    // from a copy: it may replace on_click, or destroy the control.
    engine().act([this] {
        if (!interactable || !on_click) return;
        const std::function<void()> action = on_click;
        action();
    });
}

}  // namespace platform

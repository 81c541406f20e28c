#include "runtime/ui.hpp"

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

}  // namespace platform

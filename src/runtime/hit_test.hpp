#pragma once
// Which control a press lands on. The renderer records, in drawing order, the
// rectangle of every UI drawing and of every control it drew; a press belongs
// to the control of the topmost drawing under it (a caption belongs to its
// button), so something drawn over a button hides it from clicks as well as
// from sight. Kept free of GL and SDL so it is tested on its own.
#include <glm/glm.hpp>
#include <vector>

#include "runtime/ui.hpp"

namespace platform {

struct HitBox {
    Rect rect;  // reference pixels
    int control = -1;     // the control this drawing belongs to, or -1
};

// The control under `p`, or -1 when the topmost drawing there belongs to none
// (or nothing is drawn there).
[[nodiscard]] int hit_test(const std::vector<HitBox>& boxes_in_draw_order, glm::vec2 p);

// The first of `spots` (in order of preference) that overlaps none of
// `controls`, or the last spot when every one does. An overlay's own button
// goes there, so a second tap that lands after the overlay is gone hits
// nothing beneath it.
[[nodiscard]] Rect clear_spot(const std::vector<Rect>& spots, const std::vector<Rect>& controls);

}  // namespace platform

#pragma once
// The cross-promotion panel and the control that opens it. The panel starts
// hidden: its `ServerData` has its first frame, and so goes on line, only when
// the player opens it. Both are laid out on the 1080x1920 reference screen; the
// panel covers its parent, so give it a full-screen parent.
#include "runtime/engine.hpp"
#include "runtime/ui.hpp"
#include "scenes/game_data.hpp"

namespace scenes {

// "promo_panel" (carries ServerData) with "title", "image_icon", "image_start",
// "btn_open_link" and "btn_close_promo"; returns the hidden panel.
platform::Object& build_promo_panel(platform::Engine& e, platform::Object& parent, const Config& config);

// "btn_promo" at `rect` in `parent`: shows `panel`.
platform::Object& build_promo_button(platform::Engine& e, platform::Object& parent, platform::Rect rect,
                                     platform::Object& panel);

}  // namespace scenes

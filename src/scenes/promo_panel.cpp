/*
 * Builds the hidden panel around a `ServerData` component: the addresses come from the config, and
 * the title and picture views are handed to it to fill. Opening and closing merely switch the
 * panel's active state, so the panel and its component are kept between visits.
 */
#include "scenes/promo_panel.hpp"

#include "scenes/ui_builder.hpp"
#include "shell/ServerData.hpp"

namespace scenes {

using platform::Object;

Object& build_promo_panel(platform::Engine& e, Object& parent, const Config& config) {
    Object& panel = ui_box(e, &parent, "promo_panel", {0, 0, 1080, 1920}, palette::shade);
    // Switched off before `ServerData` is added, so the component never sits on an active object
    // during the build.
    panel.set_active(false);
    auto& server = panel.add<game::ServerData>();
    server.jsonURL = config.jsonURL;
    server.probe_url = config.probe_url;
    server.store_details_url = config.store_details_url;

    const float w = 900;
    Object& body = ui_box(e, &panel, "promo_panel_body", {90, 300, w, 1300}, palette::panel, 48);
    ui_label(e, &body, "promo_panel_heading", {0, 30, w, 100}, "MORE GAMES", 70, palette::gold);

    // The title stays off until a name is known.
    server.title = &ui_label(e, &body, "title", {40, 140, w - 80, 90}, "", 56, palette::white);
    server.title->object().set_active(false);

    // Placeholders: the views' own look until a picture arrives.
    const platform::Rect icon_rect{330, 250, 240, 240}, start_rect{100, 520, 700, 400};
    Object& icon = ui_box(e, &body, "image_icon", icon_rect, palette::neutral, 36);
    server.image_icon = &icon.add<platform::PictureView>();
    Object& start = ui_box(e, &body, "image_start", start_rect, palette::bar_back, 24);
    server.image_start = &start.add<platform::PictureView>();
    // Each view is told the size of its own box in whole units, 240 by 240 and 700 by 400, taken
    // from the same rectangles as the layout so that the two cannot drift apart.
    for (auto [view, r] : {std::pair{server.image_icon, icon_rect}, std::pair{server.image_start, start_rect}}) {
        view->shown_width = static_cast<int>(r.w);
        view->shown_height = static_cast<int>(r.h);
    }

    ui_button(e, &body, {.name = "btn_open_link", .rect = {200, 970, 500, 130}, .color = palette::fight,
                         .caption = "PLAY NOW", .caption_size = 60, .action = [&server] { server.btn_open_link(); }});
    ui_button(e, &body, {.name = "btn_close_promo", .rect = {300, 1140, 300, 110}, .color = palette::neutral,
                         .caption = "CLOSE", .caption_size = 48, .action = [ref = panel.ref()] {
                             // The handle is asked again at each press, and a panel that is gone
                             // makes the press do nothing.
                             if (Object* p = ref.get()) p->set_active(false);
                         }});
    return panel;
}

Object& build_promo_button(platform::Engine& e, Object& parent, platform::Rect rect, Object& panel) {
    return ui_button(e, &parent, {.name = "btn_promo", .rect = rect, .color = palette::video, .caption = "MORE GAMES",
                                  .caption_size = 44, .action = [ref = panel.ref()] {
                                      // This button lives under another parent than the panel, so
                                      // it may outlast it; hence the handle and not a plain
                                      // reference.
                                      if (Object* p = ref.get()) p->set_active(true);
                                  }});
}

}  // namespace scenes

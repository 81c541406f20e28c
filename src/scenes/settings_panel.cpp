#include "scenes/settings_panel.hpp"

#include "scenes/ui_builder.hpp"

namespace scenes {

using platform::Object;

namespace {

constexpr platform::Color kOn{0.20f, 0.74f, 0.45f, 1};

// A toggle whose child 0 is its "on" look and child 1 its "off" look (and no
// other children before them).
Object& toggle(platform::Engine& e, Object& body, const char* name, float y, const char* what,
               std::function<void()> action) {
    const platform::Rect r{100, y, 600, 140};
    Object& t = ui_button(e, &body, {.name = name, .rect = r, .action = std::move(action)});
    const std::string base(name);
    Object& on = ui_box(e, &t, base + "_on", {0, 0, r.w, r.h}, kOn, 40);
    ui_label(e, &on, base + "_on_text", {0, 0, r.w, r.h}, std::string(what) + ": ON", 52, palette::white);
    Object& off = ui_box(e, &t, base + "_off", {0, 0, r.w, r.h}, palette::neutral, 40);
    ui_label(e, &off, base + "_off_text", {0, 0, r.w, r.h}, std::string(what) + ": OFF", 52, palette::soft_white);
    off.set_active(false);
    return t;
}

}  // namespace

game::SettingUi& build_settings(platform::Engine& e, Object& panel, Object& body) {
    auto& s = panel.add<game::SettingUi>();
    s.btn_snd = &toggle(e, body, "btn_snd", 160, "SOUND", [&s] { s.btn_sound(); });
    s.btn_music = &toggle(e, body, "btn_music", 320, "MUSIC", [&s] { s.btn_music_toggle(); });
    s.btn_vibra = &toggle(e, body, "btn_vibra", 480, "VIBRATION", [&s] { s.btn_vibration(); });

    ui_button(e, &body, {.name = "btn_close", .rect = {250, 990, 300, 120}, .color = palette::neutral, .caption = "CLOSE",
                         .caption_size = 48, .action = [&s] { s.btn_close(); }});
    return s;
}

}  // namespace scenes

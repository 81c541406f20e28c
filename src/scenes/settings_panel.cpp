/*
 * Builds the settings controls and ties their clicks to two components. build_settings puts both
 * components on `panel` first, because the controls' actions hold references to them; the
 * components must therefore outlive the controls. Pointers go the other way too: the components
 * receive the toggles, labels and buttons they need to reach later. The save's message panel is
 * built last and starts hidden.
 */
#include "scenes/settings_panel.hpp"

#include "audio/SaveCodeUi.hpp"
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
    // No caption is given, so ui_button adds no caption child and the "on" box becomes child 0. A
    // caption here would push both looks one place back.
    Object& t = ui_button(e, &body, {.name = name, .rect = r, .action = std::move(action)});
    const std::string base(name);
    Object& on = ui_box(e, &t, base + "_on", {0, 0, r.w, r.h}, kOn, 40);
    ui_label(e, &on, base + "_on_text", {0, 0, r.w, r.h}, std::string(what) + ": ON", 52, palette::white);
    Object& off = ui_box(e, &t, base + "_off", {0, 0, r.w, r.h}, palette::neutral, 40);
    ui_label(e, &off, base + "_off_text", {0, 0, r.w, r.h}, std::string(what) + ": OFF", 52, palette::soft_white);
    // Both looks fill the same rect, so one has to be hidden; a new toggle shows ON until
    // something switches it.
    off.set_active(false);
    return t;
}

// The save's message panel: a dimmed screen over the settings and a card
// with a title, four lines and either OK or REPLACE and CANCEL.
void build_save_panel(platform::Engine& e, Object& panel, game::SaveCodeUi& s) {
    Object& p = ui_box(e, &panel, "save_panel", {0, 0, 1080, 1920}, palette::shade);
    Object& card = ui_box(e, &p, "save_panel_body", {90, 610, 900, 660}, palette::panel, 48);
    s.save_panel = &p;
    s.save_title = &ui_label(e, &card, "save_title", {0, 30, 900, 100}, "", 64, palette::gold);
    // Rows are 70 apart and 64 high: the fourth (i = 3) starts at 160 + 210 = 370 and ends at 434,
    // clear of the buttons at 490.
    for (std::size_t i = 0; i < s.save_lines.size(); ++i) {
        const float y = 160 + 70 * static_cast<float>(i);
        // The first line is what the message is about (a save's level and coins).
        s.save_lines[i] = &ui_label(e, &card, "save_line" + std::to_string(i + 1), {40, y, 820, 64}, "", i == 0 ? 50 : 40,
                                    i == 0 ? palette::white : palette::soft_white);
    }
    s.btn_save_replace = &ui_button(e, &card, {.name = "btn_save_replace", .rect = {90, 490, 340, 130},
                                               .color = palette::fight, .caption = "REPLACE", .caption_size = 52,
                                               .action = [&s] { s.btn_save_replace_pressed(); }});
    s.btn_save_cancel = &ui_button(e, &card, {.name = "btn_save_cancel", .rect = {470, 490, 340, 130},
                                              .color = palette::neutral, .caption = "CANCEL", .caption_size = 52,
                                              .action = [&s] { s.btn_save_close(); }});
    // OK spans x 280 to 620 and overlaps both REPLACE (90 to 430) and CANCEL (470 to 810), so it
    // cannot be shown along with them. Its action is the same as CANCEL's.
    s.btn_save_ok = &ui_button(e, &card, {.name = "btn_save_ok", .rect = {280, 490, 340, 130}, .color = palette::neutral,
                                          .caption = "OK", .caption_size = 52, .action = [&s] { s.btn_save_close(); }});
    p.set_active(false);
}

}  // namespace

game::SettingUi& build_settings(platform::Engine& e, Object& panel, Object& body) {
    auto& s = panel.add<game::SettingUi>();
    // The toggles step by 160 and are 140 high, so the last one ends at y 620, just above the save
    // caption at 636.
    s.btn_snd = &toggle(e, body, "btn_snd", 160, "SOUND", [&s] { s.btn_sound(); });
    s.btn_music = &toggle(e, body, "btn_music", 320, "MUSIC", [&s] { s.btn_music_toggle(); });
    s.btn_vibra = &toggle(e, body, "btn_vibra", 480, "VIBRATION", [&s] { s.btn_vibration(); });

    auto& save = panel.add<game::SaveCodeUi>();
    ui_label(e, &body, "save_caption", {100, 636, 600, 50}, "MOVE YOUR SAVE", 34, palette::soft_white);
    ui_button(e, &body, {.name = "btn_export", .rect = {100, 690, 290, 130}, .color = palette::melee,
                         .caption = "EXPORT", .caption_size = 48, .action = [&save] { save.btn_export(); }});
    ui_button(e, &body, {.name = "btn_import", .rect = {410, 690, 290, 130}, .color = palette::melee,
                         .caption = "IMPORT", .caption_size = 48, .action = [&save] { save.btn_import(); }});

    ui_button(e, &body, {.name = "btn_close", .rect = {250, 990, 300, 120}, .color = palette::neutral, .caption = "CLOSE",
                         .caption_size = 48, .action = [&s] { s.btn_close(); }});
    build_save_panel(e, panel, save);
    return s;
}

}  // namespace scenes

#include "scenes/sell_zone.hpp"

#include "scenes/ui_builder.hpp"
#include "scenes/unit_cards.hpp"

namespace scenes {

using platform::Object;

game::SellZone& build_sell_zone(platform::Engine& e, Object& ingame, Object& board_controls, Object& confirm_panel) {
    auto& sell = e.create("SellZone").add<game::SellZone>();
    sell.board_controls = &board_controls;
    // Waiting, the zone lets the field show through, so the held unit stays in
    // sight over it; lit, it turns to the gold of coins.
    sell.idle = {.back = {0.05f, 0.06f, 0.12f, 0.62f}, .ink = palette::gold, .coin = palette::gold};
    sell.lit_colors = {.back = {1.0f, 0.80f, 0.20f, 0.92f}, .ink = palette::night, .coin = {0.90f, 0.52f, 0.08f, 1}};
    sell.melee_cloth = palette::melee;
    sell.archer_cloth = palette::archer;

    // Over the buy and fight buttons' row, which it stands in for.
    const auto* controls = board_controls.get<platform::UiRect>();
    const platform::Rect row = controls ? controls->rect : platform::Rect{0, 1640, 1080, 280};
    Object& zone = ui_box(e, &ingame, "sell_zone", {30, row.y + 40, 1020, 200}, sell.idle.back, 48);
    sell.zone = &zone;
    sell.zone_back = zone.get<platform::Image>();
    sell.zone_back->blocks_presses = false;  // a press never starts on it: it shows only during a drag
    sell.zone_coin = ui_box(e, &zone, "sell_zone_coin", {70, 45, 110, 110}, sell.idle.coin, 55).get<platform::Image>();
    sell.refund_label = &ui_label(e, &zone, "txt_sell_refund", {200, 22, 800, 110}, "SELL", 84, sell.idle.ink);
    sell.zone_hint = &ui_label(e, &zone, "sell_zone_hint", {200, 126, 800, 56}, "", 38, sell.idle.ink);
    zone.set_active(false);

    sell.confirm_panel = &confirm_panel;
    Object* card = confirm_panel.child(0);
    const float w = card->get<platform::UiRect>()->rect.w;
    Object& figure = unit_picture(e, card, "monster", 1, {w / 2 - 120, 170, 240, 240}, palette::melee);
    sell.confirm_figure = figure.child(0)->get<platform::Image>();
    sell.confirm_text = &ui_label(e, card, "txt_sell_confirm", {0, 432, w, 80}, "", 56, palette::white);
    Object& amount = ui_box(e, card, "sell_confirm_amount", {w / 2 - 180, 520, 360, 90}, palette::bar_back, 45);
    ui_box(e, &amount, "sell_confirm_coin", {14, 14, 62, 62}, palette::gold, 31);
    sell.confirm_refund = &ui_label(e, &amount, "txt_sell_confirm_refund", {80, 0, 270, 90}, "", 56, palette::gold);
    ui_button(e, card, {.name = "btn_sell_keep", .rect = {60, 660, 360, 120}, .color = palette::neutral,
                        .caption = "KEEP", .action = [&sell] { sell.btn_sell_keep(); }});
    ui_button(e, card, {.name = "btn_sell_confirm", .rect = {w - 420, 660, 360, 120}, .color = palette::fight,
                        .caption = "SELL", .action = [&sell] { sell.btn_sell_confirm(); }});
    return sell;
}

}  // namespace scenes

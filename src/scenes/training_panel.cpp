#include "scenes/training_panel.hpp"

#include <string>

#include "scenes/ui_builder.hpp"
#include "scenes/unit_cards.hpp"

namespace scenes {

using platform::Object;

namespace {

constexpr float kRowW = 880, kRowH = 310;  // reference pixels
// A buy control that the balance does not cover: the kind's colour, faded into the panel.
constexpr platform::Color kDimmed{0.25f, 0.29f, 0.42f, 1};

struct RowDef {
    const char* name;  // "melee" or "archer": the suffix of the row's driver names
    const char* kind;  // shown: "MELEE", "ARCHER"
    const char* figure;  // unit_picture's kind
    platform::Color color;
    float y;
    std::function<void()> buy;
};

platform::Text& left_label(platform::Engine& e, Object* parent, std::string name, platform::Rect r, float size,
                           platform::Color c) {
    platform::Text& t = ui_label(e, parent, std::move(name), r, "", size, c);
    t.align = platform::Text::Align::left;
    return t;
}

game::TrainingPanel::Row build_row(platform::Engine& e, Object& body, RowDef d) {
    const std::string name = d.name;
    game::TrainingPanel::Row row;
    row.kind = d.kind;
    Object& box = ui_box(e, &body, "training_row_" + name, {40, d.y, kRowW, kRowH}, palette::bar_back, 40);
    // The kind's own colour down the row's edge, as on its buy button and cards.
    ui_box(e, &box, "training_stripe_" + name, {0, 30, 14, kRowH - 60}, d.color, 7);
    unit_picture(e, &box, d.figure, 1, {40, 55, 190, 190}, d.color);
    row.rank = &left_label(e, &box, "txt_rank_" + name, {260, 22, 600, 72}, 52, palette::white);
    row.effect = &left_label(e, &box, "txt_train_effect_" + name, {260, 94, 600, 48}, 34, palette::soft_white);
    row.total = &left_label(e, &box, "txt_train_total_" + name, {260, 140, 600, 46}, 32, palette::gold);
    Object& price = ui_box(e, &box, "train_price_row_" + name, {260, 206, 290, 80}, palette::night, 40);
    row.price_coin = &ui_box(e, &price, "train_price_coin_" + name, {12, 12, 56, 56}, palette::gold, 28);
    row.price = &ui_label(e, &price, "txt_train_price_" + name, {70, 0, 210, 80}, "", 44, palette::gold);
    Object& buy = ui_button(e, &box, {.name = "btn_train_" + name, .rect = {580, 196, 270, 100}, .color = d.color,
                                      .caption = "BUY", .caption_size = 52, .action = std::move(d.buy)});
    row.buy = buy.get<platform::Image>();
    row.buy_caption = buy.child(0)->get<platform::Text>();
    row.ready = d.color;
    row.short_ = kDimmed;
    return row;
}

}  // namespace

game::TrainingPanel& build_training(platform::Engine& e, Object& panel, Object& body, const economy::Training& tracks) {
    // On an object of its own that is always shown: the ranks act from the
    // level's first frame, with the panel closed.
    auto& t = e.create("training").add<game::TrainingPanel>();
    t.tracks = tracks;
    t.panel = &panel;
    // The coins in hand, under the heading: what the prices are weighed against.
    Object& coins = ui_box(e, &body, "training_coins", {330, 138, 300, 86}, palette::night, 43);
    ui_box(e, &coins, "training_coin", {14, 14, 58, 58}, palette::gold, 29);
    t.balance = &ui_label(e, &coins, "txt_train_coins", {80, 0, 206, 86}, "0", 48, palette::gold);
    t.melee = build_row(e, body, {.name = "melee", .kind = "MELEE", .figure = "monster", .color = palette::melee,
                                  .y = 250, .buy = [&t] { t.btn_train(economy::Track::melee); }});
    t.archer = build_row(e, body, {.name = "archer", .kind = "ARCHER", .figure = "warrior", .color = palette::archer,
                                   .y = 590, .buy = [&t] { t.btn_train(economy::Track::archer); }});
    ui_button(e, &body, {.name = "btn_close_training", .rect = {330, 960, 300, 110}, .color = palette::neutral,
                         .caption = "CLOSE", .caption_size = 48, .action = [&t] { t.btn_close_training(); }});
    return t;
}

}  // namespace scenes

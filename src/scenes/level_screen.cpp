/*
 * Builds the level's user interface on a 1080 by 1920 layout and wires it to its UiManager. Boxes,
 * labels and buttons are created from the back to the front: the in-level controls, the panels,
 * the loading cover, then the guide's hand and caption. The manager receives pointers to the parts
 * it switches or writes, and the buttons call back into it. Parts that refer to others are built
 * after them, so the sell zone follows the controls' row and the guide comes last. The returned
 * LevelScreen carries the pointers that other builders need.
 */
#include "scenes/level_screen.hpp"

#include "runtime/effects.hpp"
#include "scenes/promo_panel.hpp"
#include "scenes/sell_zone.hpp"
#include "scenes/settings_panel.hpp"
#include "scenes/spin_scene.hpp"
#include "scenes/training_panel.hpp"
#include "scenes/ui_builder.hpp"
#include "ui/Guide.hpp"
#include "ui/VideoPriceHint.hpp"

namespace scenes {

using platform::Object;
using platform::Rect;

namespace {

// A hidden full-screen panel with a dimmed backdrop and a centred card.
Object& modal(platform::Engine& e, Object* parent, std::string name, Rect card, const char* heading) {
    Object& p = ui_box(e, parent, std::move(name), {0, 0, 1080, 1920}, palette::shade);
    // The card is created first, so callers reach it as child(0) and place their content in its
    // coordinates. A child added to the panel before it would break them all.
    Object& body = ui_box(e, &p, p.name() + "_body", card, palette::panel, 48);
    ui_label(e, &body, p.name() + "_heading", {0, 30, card.w, 100}, heading, 70, palette::gold);
    p.set_active(false);
    return p;
}

// The guide's pointing hand, drawn from rounded shapes that let presses
// through. Its origin is the tip of the index finger; children: 0 the touch
// ring, then outlines, then the white hand and its sleeve.
Object& guide_hand(platform::Engine& e, Object* parent, std::vector<platform::Image*>& parts) {
    // The box has no size: it serves as an origin, so placing it at a point puts the fingertip
    // there and the parts follow.
    Object& hand = ui_box(e, parent, "guide_hand", {0, 0, 0, 0});
    // Each part is recorded in `parts` in the order it is drawn, and its image stops taking
    // presses, so a button under the hand can still be pressed.
    auto part = [&](const std::string& name, Rect r, platform::Color c, float radius) {
        Object& o = ui_box(e, &hand, name, r, c, radius);
        auto* image = o.get<platform::Image>();
        image->blocks_presses = false;
        parts.push_back(image);
    };
    part("guide_touch", {-22, -30, 80, 80}, {1, 1, 1, 0.35f}, 40);
    const struct {
        Rect r;
        float radius;
    } shapes[] = {{{0, 0, 36, 100}, 18},   {{-22, 62, 100, 86}, 30}, {{34, 56, 30, 44}, 15},
                  {{60, 64, 28, 40}, 14},  {{76, 76, 22, 36}, 11},   {{-40, 84, 36, 56}, 18}};
    // Each outline is its shape grown by this much on every side. The index finger {0, 0, 36, 100}
    // with radius 18 gets the outline {-6, -6, 48, 112} with radius 24.
    constexpr float kEdge = 6;
    const platform::Color ink{0.10f, 0.12f, 0.22f, 1};
    for (const auto& s : shapes)
        part("guide_outline", {s.r.x - kEdge, s.r.y - kEdge, s.r.w + 2 * kEdge, s.r.h + 2 * kEdge}, ink,
             s.radius + kEdge);
    // The same edge is written out by hand here: the gold sleeve {-16, 142, 88, 30} lies 6 inside
    // this box on each side.
    part("guide_sleeve_edge", {-22, 136, 100, 42}, ink, 12);
    // The white shapes wait until every outline is down. Where two shapes overlap, the white then
    // covers the ink between them and the hand reads as one figure; drawing each outline with its
    // own shape would leave lines across the palm.
    for (const auto& s : shapes) part("guide_skin", s.r, palette::white, s.radius);
    // Comes after the skin because the palm reaches down to 148 and would otherwise cover the
    // sleeve's upper edge at 142.
    part("guide_sleeve", {-16, 142, 88, 30}, palette::gold, 8);
    return hand;
}

}  // namespace

LevelScreen build_level_screen(platform::Engine& e, const GameData& data) {
    Object& manager = e.create("UiManager");
    // The button actions below hold `ui` by reference, so this component has to outlive the
    // buttons.
    auto& ui = manager.add<game::UiManager>();
    LevelScreen s;
    s.ui = &ui;

    Object& root = ui_box(e, nullptr, "screen", {0, 0, 1080, 1920});
    s.root = &root;

    // ---- in-level screen
    Object& ingame = ui_box(e, &root, "ingame", {0, 0, 1080, 1920});
    ui.ingame = &ingame;

    Object& top = ui_box(e, &ingame, "top_bar", {0, 0, 1080, 210}, palette::bar_back);
    Object& coins = ui_box(e, &top, "coin_box", {30, 60, 330, 100}, palette::panel, 50);
    ui_box(e, &coins, "coin_icon", {14, 14, 72, 72}, palette::gold, 36);
    ui.txt_mmoney = &ui_label(e, &coins, "txt_mmoney", {96, 0, 220, 100}, "0", 56, palette::gold);
    // Between the coin box and the settings, clear of both at two-digit levels.
    ui.level_nbr_txt = &ui_label(e, &top, "level_nbr_txt", {380, 50, 520, 120}, "LEVEL", 76, palette::white);
    ui.btn_setting = &ui_button(e, &top, {.name = "btn_setting", .rect = {930, 60, 110, 100}, .color = palette::neutral,
                                          .caption = "\xE2\x9A\x99", .caption_size = 64,
                                          .action = [&ui] { ui.btn_open_setting(); }});

    // The guide's glow sits under the controls it points at.
    Object& glow = ui_box(e, &ingame, "guide_glow", {0, 0, 0, 0}, palette::gold, 40);
    // It has neither size nor place yet; the guide receives it further down.
    glow.set_active(false);

    // Board-phase controls along the bottom.
    Object& control = ui_box(e, &ingame, "game_control", {0, 1640, 1080, 280});
    ui.game_control = &control;
    // A kind's two buy controls in one place: the coin price, and the video
    // variant shown instead of it when the balance is short.
    struct BuyDef {
        const char* coin_name;
        const char* ads_name;
        const char* price_name;
        const char* video_price_name;
        float x;
        platform::Color color;
        const char* kind;
        bool melee;
        std::function<void()> buy;
        std::function<void()> buy_with_video;
    };
    // Borrowed pointers to objects the engine made, handed back so that each kind can be stored in
    // its own fields of the manager.
    struct BuyControls {
        Object* coin;
        Object* ads;
        platform::Text* price;
    };
    // Takes the definition by value because both callbacks are moved out of it into the buttons.
    // The two buttons share one rectangle, so just one of them may be active at a time. Child
    // names are built from the button names, which keeps those of the melee and archer controls
    // apart.
    auto buy = [&](BuyDef d) {
        const std::string coin_name = d.coin_name, ads_name = d.ads_name;
        Object& coin = ui_button(e, &control, {.name = coin_name, .rect = {d.x, 40, 300, 200}, .color = d.color,
                                               .action = std::move(d.buy)});
        ui_label(e, &coin, coin_name + "kind", {0, 18, 300, 70}, d.kind, 46, palette::white);
        Object& price_row = ui_box(e, &coin, coin_name + "price", {40, 100, 220, 80}, palette::bar_back, 40);
        ui_box(e, &price_row, coin_name + "coin", {12, 12, 56, 56}, palette::gold, 28);
        platform::Text& price = ui_label(e, &price_row, d.price_name, {70, 0, 150, 80}, "4", 48, palette::gold);
        // The video variant keeps the price in sight: balance / price over a
        // bar of the way there.
        Object& ads = ui_button(e, &control, {.name = ads_name, .rect = {d.x, 40, 300, 200}, .color = palette::video,
                                              .action = std::move(d.buy_with_video)});
        ui_label(e, &ads, ads_name + "kind", {0, 8, 300, 60}, d.kind, 42, palette::white);
        ui_label(e, &ads, ads_name + "play", {0, 62, 300, 60}, "\xE2\x96\xB6 FREE", 44, palette::white);
        Object& track = ui_box(e, &ads, ads_name + "price", {30, 128, 240, 56}, palette::bar_back, 28);
        // Built at the full width of the track, and before the coin and the label so that both
        // stay readable on top of it. Its image becomes the hint's progress bar.
        Object& fill = ui_box(e, &track, ads_name + "progress", {0, 0, 240, 56},
                              platform::Color{1.0f, 0.80f, 0.20f, 0.45f}, 28);
        ui_box(e, &track, ads_name + "coin", {10, 10, 36, 36}, palette::gold, 18);
        // The hint runs on the row, shown from the level's first frame, not on
        // the video variant: that is shown during a frame (the screen's first
        // one, or a purchase's), and would have its label written only in the
        // frame after, so it would show a wrong text for one frame.
        auto& hint = control.add<game::VideoPriceHint>();
        // The row ends up with two hints, one for each kind, and this flag tells them apart.
        // Looking the component up on the row by type alone would not say which one was found.
        hint.melee = d.melee;
        hint.progress = fill.get<platform::Image>();
        hint.label = &ui_label(e, &track, d.video_price_name, {50, 0, 186, 56}, "", 34, palette::gold);
        // The coin button is the one shown at the start.
        ads.set_active(false);
        return BuyControls{.coin = &coin, .ads = &ads, .price = &price};
    };
    // The row is divided evenly: melee from 30 to 330, fight from 360 to 720, archer from 750 to
    // 1050, with 30 between neighbours and at both screen edges. Widening one button means moving
    // the others.
    const BuyControls melee = buy({.coin_name = "btn_monster_",
                                   .ads_name = "btn_monster_ads",
                                   .price_name = "txt_coin_monster",
                                   .video_price_name = "txt_video_price_monster",
                                   .x = 30,
                                   .color = palette::melee,
                                   .kind = "MELEE",
                                   .melee = true,
                                   .buy = [&ui] { ui.btn_add_monster(); },
                                   .buy_with_video = [&ui] { ui.btn_add_monster_ads(); }});
    ui.btn_monster_ = melee.coin;
    ui.btn_monster_ads = melee.ads;
    ui.txt_coin_monster = melee.price;
    const BuyControls archer = buy({.coin_name = "btn_warrior_",
                                    .ads_name = "btn_warrior_ads",
                                    .price_name = "txt_coin_warrior",
                                    .video_price_name = "txt_video_price_warrior",
                                    .x = 750,
                                    .color = palette::archer,
                                    .kind = "ARCHER",
                                    .melee = false,
                                    .buy = [&ui] { ui.btn_add_warrior(); },
                                    .buy_with_video = [&ui] { ui.btn_add_warrior_ads(); }});
    ui.btn_warrior_ = archer.coin;
    ui.btn_warrior_ads = archer.ads;
    ui.txt_coin_warrior = archer.price;
    // Kept in a local reference because the guide needs this button later and the manager is not
    // given a pointer to it.
    Object& fight = ui_button(e, &control, {.name = "btn_fight", .rect = {360, 40, 360, 200}, .color = palette::fight,
                                            .caption = "FIGHT", .caption_size = 80,
                                            .action = [&ui] { ui.btn_fight(); }});

    ui.btn_cadre = &ui_button(e, &ingame, {.name = "btn_cadre", .rect = {30, 240, 200, 110}, .color = palette::neutral,
                                           .caption = "CARDS", .caption_size = 44,
                                           .action = [&ui] { ui.btn_open_card_panel(); }});
    ui.btn_retr = &ui_button(e, &ingame, {.name = "btn_retr", .rect = {850, 240, 200, 110}, .color = palette::neutral,
                                          .caption = "RETRY", .caption_size = 44,
                                          .action = [&ui] { ui.btn_retry(); }});
    // Hidden from the start, unlike the cards button on the other side of the screen.
    ui.btn_retr->set_active(false);

    // The board grid's drawing lives with the board; the screen only switches it.
    ui.msg_reward_video = &ui_box(e, &root, "msg_reward_video", {140, 1420, 800, 140}, palette::panel, 40);
    ui_label(e, ui.msg_reward_video, "msg_reward_video_text", {0, 0, 800, 140}, "No video available, try again later",
             40, palette::white);
    ui.msg_reward_video->set_active(false);

    // ---- panels
    ui.card_panel = &modal(e, &root, "card_panel", {60, 220, 960, 1480}, "UNITS");
    // The tabs, their underlines and the lists are all placed inside the card.
    Object* card_body = ui.card_panel->child(0);
    ui_button(e, card_body, {.name = "btn_show_monsters", .rect = {60, 150, 400, 100}, .color = palette::melee,
                             .caption = "MELEE", .caption_size = 48, .action = [&ui] { ui.btn_show_monsters(); }});
    ui_button(e, card_body, {.name = "btn_show_warriors", .rect = {500, 150, 400, 100}, .color = palette::archer,
                             .caption = "ARCHERS", .caption_size = 48, .action = [&ui] { ui.btn_show_warriors(); }});
    // Each underline has the x and width of its tab and starts 6 below it: the tabs end at 250,
    // the lines begin at 256.
    Object& line_m = ui_box(e, card_body, "line_monster", {60, 256, 400, 12}, palette::gold, 6);
    Object& line_w = ui_box(e, card_body, "line_warrior", {500, 256, 400, 12}, palette::gold, 6);
    ui.line_monster = line_m.get<platform::Image>();
    ui.line_warrior = line_w.get<platform::Image>();
    // The manager holds the underlines as images, so a line is hidden by disabling its image and
    // not its object. The card opens on the melee tab, which is why the archers' line and list are
    // the ones switched off.
    ui.line_warrior->enabled = false;
    // Both lists fill the same rectangle, so showing one requires hiding the other. They are empty
    // boxes at this point.
    ui.scroll_monster = &ui_box(e, card_body, "scroll_monster", {40, 300, 880, 1020});
    ui.scroll_warrior = &ui_box(e, card_body, "scroll_warrior", {40, 300, 880, 1020});
    ui.scroll_warrior->set_active(false);
    ui_button(e, card_body, {.name = "btn_close_card_panel", .rect = {330, 1340, 300, 110}, .color = palette::neutral,
                             .caption = "CLOSE", .caption_size = 48, .action = [&ui] { ui.btn_close_card_panel(); }});

    // Training, opened beside the cards in the board phase.
    Object& training_panel = modal(e, &root, "training_panel", {60, 380, 960, 1140}, "TRAINING");
    // Has to exist before the button below, whose action keeps a reference to it.
    game::TrainingPanel& training = build_training(e, training_panel, *training_panel.child(0), data.training);
    s.training = &training;
    // Fits in the row of the cards and retry buttons: it spans 250 to 530, between the former's
    // end at 230 and the latter's start at 850.
    ui.btn_training = &ui_button(e, &ingame, {.name = "btn_training", .rect = {250, 240, 280, 110},
                                              .color = palette::neutral, .caption = "TRAINING", .caption_size = 44,
                                              .action = [&training] { training.btn_open_training(); }});

    // Melee units and archers each have a panel of their own, alike but for the names and the
    // method that closes them.
    ui.new_character_monster_panel = &modal(e, &root, "new_character_monster_panel", {90, 460, 900, 1000}, "NEW UNIT!");
    ui_button(e, ui.new_character_monster_panel->child(0),
              {.name = "btn_close_new_character_monster_panel", .rect = {300, 840, 300, 110}, .color = palette::fight,
               .caption = "OK", .action = [&ui] { ui.btn_close_new_character_monster_panel(); }});
    ui.new_character_warrior_panel = &modal(e, &root, "new_character_warrior_panel", {90, 460, 900, 1000}, "NEW UNIT!");
    ui_button(e, ui.new_character_warrior_panel->child(0),
              {.name = "btn_close_new_character_warrior_panel", .rect = {300, 840, 300, 110}, .color = palette::fight,
               .caption = "OK", .action = [&ui] { ui.btn_close_new_character_warrior_panel(); }});

    // The sell zone over the controls' row, and the panel a costly unit's sale waits on.
    s.sell = &build_sell_zone(e, ingame, control, modal(e, &root, "sell_confirm_panel", {90, 520, 900, 820}, "SELL?"));

    ui.setting_panel = &modal(e, &root, "setting_panel", {140, 390, 800, 1140}, "SETTINGS");
    // More games sits where a player looks for it: in the settings.
    Object& promo = build_promo_panel(e, root, data.config);
    build_promo_button(e, *ui.setting_panel->child(0), {150, 850, 500, 110}, promo);

    ui.winpanel = &modal(e, &root, "winpanel", {60, 300, 960, 1300}, "VICTORY!");
    ui.txt_earning_win = &ui_label(e, ui.winpanel->child(0), "txt_earning_win", {0, 150, 960, 110}, "+0M", 80,
                                   palette::gold);
    ui.lose_panel = &modal(e, &root, "lose_panel", {90, 620, 900, 640}, "DEFEAT");
    // The modal helper paints every card in the same colour, so the defeat card is recoloured
    // afterwards.
    ui.lose_panel->child(0)->get<platform::Image>()->color = palette::defeat;
    ui.txt_earning_lose = &ui_label(e, ui.lose_panel->child(0), "txt_earning_lose", {0, 160, 900, 110}, "+0M", 80,
                                    palette::gold);
    // Runs the same method as the retry button of the in-level screen. The win panel gets no such
    // button here; its card is handed to the spin builder below.
    ui_button(e, ui.lose_panel->child(0), {.name = "btn_retry", .rect = {280, 420, 340, 130}, .color = palette::fight,
                                           .caption = "RETRY", .action = [&ui] { ui.btn_retry(); }});

    // The win burst, drawn over the field by the window.
    ui.confetti = &e.create("confetti").add<platform::ParticleEffect>(platform::ParticleEffect::Kind::confetti,
                                                                        palette::gold, 2.5f);

    // ---- the reward spin on the win panel, the settings
    ui.click_reward_bool = true;  // the no-video message is armed when the level opens
    // Both builders add to cards made above, so they cannot run before the win and settings panels
    // exist.
    build_spin(e, *ui.winpanel->child(0));
    build_settings(e, *ui.setting_panel, *ui.setting_panel->child(0));

    // Fills the whole screen and is created after the panels, so it covers them while it is
    // active.
    ui.LoadingObj = &ui_box(e, &root, "LoadingObj", {0, 0, 1080, 1920}, palette::night);
    ui_label(e, ui.LoadingObj, "loading_text", {0, 880, 1080, 120}, "Loading...", 64, palette::soft_white);
    ui.LoadingObj->set_active(false);

    // ---- the first-session guide: its hand is drawn over everything and lets presses through
    auto& guide = e.create("guide").add<game::Guide>();
    guide.glow = &glow;
    // The list belongs to the guide and is filled while the hand is built: 15 images, with the
    // touch ring at index 0. Adding or reordering parts in guide_hand shifts those positions.
    guide.hand = &guide_hand(e, &root, guide.hand_images);
    guide.hand->set_active(false);
    guide.fight_button = &fight;
    // These are the coin buttons; the video variants in the same places are not passed on.
    guide.buy_melee = ui.btn_monster_;
    guide.buy_archer = ui.btn_warrior_;
    guide.board_controls = &control;
    guide.sell_zone = s.sell->zone;
    // Centred on the screen, with 110 left free on either side of its 860.
    guide.caption = &ui_box(e, &root, "guide_caption", {110, 884, 860, 96}, palette::bar_back, 48);
    // The caption lies over the middle of the field, so its box must let presses through to what
    // is beneath it.
    guide.caption->get<platform::Image>()->blocks_presses = false;
    ui_label(e, guide.caption, "guide_caption_text", {0, 0, 860, 96}, "Board full? Drag a unit down to sell it", 42,
             palette::gold);
    guide.caption->set_active(false);
    guide.training_button = ui.btn_training;
    guide.training = &training;

    // The struct holds plain pointers, so returning it by value leaves every object where it is.
    return s;
}

}  // namespace scenes

#include "scenes/spin_scene.hpp"

#include "economy/spin.hpp"
#include "scenes/ui_builder.hpp"

namespace scenes {

using platform::Object;

namespace {

// Each multiplier's colour on the scale.
platform::Color zone_color(int multi) {
    switch (multi) {
        case 3: return {0.20f, 0.74f, 0.45f, 1};
        case 4: return {0.95f, 0.62f, 0.15f, 1};
        case 5: return {0.95f, 0.30f, 0.25f, 1};
        default: return {0.30f, 0.55f, 0.95f, 1};
    }
}

constexpr float kBodyWidth = 960;
constexpr float kScaleTop = 600;     // body pixels: midway between the earnings and Claim
constexpr float kScaleHeight = 110;
constexpr float kScaleHalf = 250;    // the scale spans local x -250 .. 250

// Arrow tuning: a sweep across the 480 units between the bounds takes about a
// second, slow enough to aim for the 5 and fast enough to stay a gamble.
constexpr float kArrowSpeed = 500.0f;  // local units per second
constexpr float kArrowMin = -240.0f;
constexpr float kArrowMax = 240.0f;

}  // namespace

game::SpinPrize& build_spin(platform::Engine& e, Object& body) {
    Object& holder = ui_box(e, &body, "spin", {0, 0, kBodyWidth, 1300});
    auto& spin = holder.add<game::SpinPrize>();
    spin.speed_arrow = kArrowSpeed;
    spin.min_dist_arrow = kArrowMin;
    spin.max_dist_arrow = kArrowMax;

    // The scale: one coloured box per zone, edge to edge.
    Object& scale = ui_box(e, &holder, "spin_scale", {kBodyWidth / 2 - kScaleHalf, kScaleTop, 2 * kScaleHalf, kScaleHeight},
                           palette::bar_back, 12);
    for (const economy::SpinZone& z : economy::kSpinZones) {
        const std::string caption = "\xC3\x97" + std::to_string(z.multi);  // "x2", with a times sign
        const float w = z.to - z.from;
        Object& zone = ui_box(e, &scale, "spin_zone_" + std::to_string(static_cast<int>(z.from)),
                              {z.from + kScaleHalf, 0, w, kScaleHeight}, zone_color(z.multi));
        ui_label(e, &zone, zone.name() + "_caption", {0, 0, w, kScaleHeight}, caption, 44, palette::white);
    }

    // The arrow: a point on the scale's centre line whose rect.x is its local x;
    // the marker and the label hang off it so they follow.
    Object& track = ui_box(e, &holder, "spin_track", {kBodyWidth / 2, kScaleTop, 0, 0});
    Object& arrow = ui_box(e, &track, "spin_arrow", {kArrowMin, 0, 0, 0});
    spin.arrow = arrow.get<platform::UiRect>();
    ui_box(e, &arrow, "spin_arrow_head", {-22, -44, 44, 44}, palette::white, 22);
    // The stem reaches just into the scale: the zone captions stay readable under it.
    ui_box(e, &arrow, "spin_arrow_stem", {-7, -10, 14, 44}, palette::white, 7);
    spin.coin_text = &ui_label(e, &arrow, "coin_text", {-160, -150, 320, 100}, "0M", 72, palette::gold);

    Object& claim = ui_button(e, &holder, {.name = "button_Claim", .rect = {180, 900, 600, 150}, .color = palette::video,
                                           .caption = "\xE2\x96\xB6 CLAIM", .caption_size = 64,
                                           .action = [&spin] { spin.button_Claim(); }});
    spin.claim_control = claim.get<platform::Button>();
    spin.no_thanks_btn = &ui_button(e, &holder, {.name = "no_thanks_btn", .rect = {330, 1100, 300, 100},
                                                 .color = palette::neutral, .caption = "No Thanks", .caption_size = 44,
                                                 .action = [&spin] { spin.button_NoThanks(); }});
    spin.no_thanks_btn->set_active(false);

    // The coin burst: a ring of coins round the label, shown for a second.
    spin.coins = &ui_box(e, &holder, "coins", {0, 0, kBodyWidth, 1300});
    const float cx[] = {250, 360, 480, 600, 710, 300, 660};
    const float cy[] = {330, 290, 270, 290, 330, 420, 420};
    for (int i = 0; i < 7; ++i)
        ui_box(e, spin.coins, "coins_" + std::to_string(i), {cx[i] - 30, cy[i] - 30, 60, 60}, palette::gold, 30);
    spin.coins->set_active(false);

    spin.msg_reward_video = &ui_box(e, &holder, "spin_msg_reward_video", {80, 740, 800, 120}, palette::panel_edge, 40);
    ui_label(e, spin.msg_reward_video, "spin_msg_text", {0, 0, 800, 120}, "No video available, try again later", 40,
             palette::white);
    spin.msg_reward_video->set_active(false);
    return spin;
}

}  // namespace scenes

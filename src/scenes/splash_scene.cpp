/*
 * Builds the first screen in dependency order: profile and sound objects, then the titles and bar,
 * then the loader, which is handed the bar and the two link targets from the game data. The
 * buttons come after the loader because their clicks call into it.
 */
#include "scenes/splash_scene.hpp"

#include "runtime/audio_player.hpp"
#include "profile/GameManager.hpp"
#include "scenes/sound_objects.hpp"
#include "scenes/ui_builder.hpp"
#include "shell/SplashLoading.hpp"

namespace scenes {

using platform::Object;

void build_splash_scene(platform::Engine& e, const GameData& data) {
    e.create("GameManager").add<game::GameManager>();
    build_sound_manager(e);
    build_music(e);

    Object& screen = ui_box(e, nullptr, "splash_screen", {0, 0, 1080, 1920}, palette::night);
    ui_label(e, &screen, "splash_title", {0, 560, 1080, 160}, "MERGE", 150, palette::gold);
    ui_label(e, &screen, "splash_subtitle", {0, 720, 1080, 150}, "BATTLE", 150, palette::white);
    ui_label(e, &screen, "tagline", {0, 890, 1080, 60}, "merge your army, win the field", 40, palette::soft_white);

    // The bar: its child 0 is the image whose fill the loader animates.
    Object& bar = ui_box(e, &screen, "Bar", {190, 1260, 700, 56}, palette::bar_back, 28);
    // Inset by 6 on every side of the bar: 700 - 12 = 688 wide and 56 - 12 = 44 high.
    Object& fill = ui_box(e, &bar, "bar_fill", {6, 6, 688, 44}, palette::gold, 22);
    fill.get<platform::Image>()->fill_amount = 0.0f;
    ui_label(e, &screen, "loading_caption", {0, 1330, 1080, 60}, "Loading...", 38, palette::soft_white);

    auto& loader = e.create("SplashLoading").add<game::SplashLoading>();
    loader.Bar = &bar;
    // Both link targets are copied from the config before the buttons that use the loader exist.
    loader.privacy_policy_url = data.config.privacy_policy_url;
    loader.more_games_url = data.config.more_games_url;

    // The action captures the loader by reference, so the loader must live as long as the button
    // can be clicked.
    ui_button(e, &screen, {.name = "privacyPolicy", .rect = {90, 1700, 420, 110}, .color = palette::neutral,
                           .caption = "Privacy Policy", .caption_size = 40, .action = [&loader] { loader.privacyPolicy(); }});
    ui_button(e, &screen, {.name = "MoreGames", .rect = {570, 1700, 420, 110}, .color = palette::neutral,
                           .caption = "More Games", .caption_size = 40, .action = [&loader] { loader.MoreGames(); }});

    e.create("Btn3Sound").add<platform::AudioPlayer>("click");
}

}  // namespace scenes

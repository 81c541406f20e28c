/*
 * Runs a fixed timeline of 4.37 s (0.2 + 2.17 + 2.0) before the scene change; it waits on time
 * alone, not on the ad service or the bar, and the link buttons act independently of it.
 */
#include "shell/SplashLoading.hpp"

#include "devices/ads.hpp"
#include "runtime/audio_player.hpp"
#include "runtime/engine.hpp"
#include "devices/haptics.hpp"
#include "devices/links.hpp"
#include "runtime/ui.hpp"

namespace game {

void SplashLoading::start() { start_routine(timeline()); }

platform::Routine SplashLoading::timeline() {
    engine().ads().initialize();
    co_await platform::wait(0.2);
    platform::Image* bar = Bar ? Bar->child(0)->get<platform::Image>() : nullptr;
    if (bar) engine().tween_fill(*bar, 0.5f, 2.0);
    // Each wait outlasts the fill before it (2.17 over 2.0, then 2.0 over 1.8), so one fill ends
    // before the next step; without a bar the waits still run.
    co_await platform::wait(2.17);
    if (bar) engine().tween_fill(*bar, 1.0f, 1.8);
    co_await platform::wait(2.0);
    engine().load_scene("levels");
    engine().haptics().vibrate();
}

void SplashLoading::play_click() {
    // Played on its own player, not through the sound manager: the sound
    // setting does not silence the link buttons.
    if (platform::Object* o = engine().find("Btn3Sound"))
        if (auto* player = o->get<platform::AudioPlayer>()) player->play();
}

void SplashLoading::privacyPolicy() {
    play_click();
    engine().links().open(privacy_policy_url);
}

void SplashLoading::MoreGames() {
    play_click();
    engine().links().open(more_games_url);
}

}  // namespace game

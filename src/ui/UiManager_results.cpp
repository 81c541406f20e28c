// The win and lose sequences: a sound, the level's earnings on the panel, a
// loading overlay, an interstitial request, then the result panel. A win stores
// the next level at its first step, so any later load of the scene starts it.
#include <string>

#include "audio/SoundManager.hpp"
#include "devices/ads.hpp"
#include "runtime/engine.hpp"
#include "profile/GameManager.hpp"
#include "profile/amounts.hpp"
#include "ui/SpinPrize.hpp"
#include "ui/UiManager.hpp"

namespace game {

namespace {

std::string earnings_text(int coins) { return "+" + std::to_string(coins) + "M"; }

// The tail both sequences share: the loading overlay for 2.4 s, an interstitial
// request that nothing waits for, then the result panel in place of the screen.
// The panel's earnings are written again as it appears: the blow that ends a
// battle credits its coins just after the result, and the panel (and the spin
// that multiplies them) must show what was really earned. The spin's prize is
// written here too: the spin itself first runs in the frame after the panel
// appears, and the panel's first frame would show the label's old text.
platform::Routine loading_then_show(UiManager& ui, platform::Object* panel, platform::Text* earnings,
                                   platform::InterstitialRequest request) {
    co_await platform::wait(2.4);
    ui.LoadingObj->set_active(false);
    co_await platform::wait(0.1);
    ui.engine().ads().request_interstitial(request);
    co_await platform::wait(0.2);
    earnings->text = earnings_text(ui.total_coin_in_level);
    if (auto* spin = panel->get_in_children<SpinPrize>()) spin->multi_number_spin();
    panel->set_active(true);
    ui.ingame->set_active(false);
}

}  // namespace

void UiManager::show_win() {
    confetti->play();
    SoundManager::current().Play("win");
    start_routine(show_win_panel());
}

platform::Routine UiManager::show_win_panel() {
    GameManager::current().advance_level();
    txt_earning_win->text = earnings_text(total_coin_in_level);
    co_await platform::wait(2.5);
    LoadingObj->set_active(true);
    start_routine(Loading_funWin());
}

// Levels are stored from 0 and counted from 1. The win stored the next level
// at its first step, so the stored level is the count of the one played.
platform::Routine UiManager::Loading_funWin() {
    return loading_then_show(*this, winpanel, txt_earning_win,
                             {.moment = platform::InterstitialRequest::win, .level = GameManager::current().getlevel()});
}

void UiManager::show_lose() {
    SoundManager::current().Play("lose");
    start_routine(show_lose_panel());
}

platform::Routine UiManager::show_lose_panel() {
    txt_earning_lose->text = earnings_text(total_coin_in_level);
    co_await platform::wait(1.7);
    LoadingObj->set_active(true);
    start_routine(Loading_fun());
}

platform::Routine UiManager::Loading_fun() {
    return loading_then_show(*this, lose_panel, txt_earning_lose,
                             {.moment = platform::InterstitialRequest::defeat,
                              .level = saturating_add(GameManager::current().getlevel(), 1)});
}

}  // namespace game

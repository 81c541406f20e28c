/*
 * Taps the level screen's controls in a real in-process session and checks the effects of each:
 * the board's run flag, what is shown, the haptic pulses and the sounds. Setup brings every test
 * to a running level scene with an empty sound log. Sounds are drained at each check, while pulses
 * pile up in the session, so pulse checks compare counts from before and after.
 */
#include <gtest/gtest.h>

#include "board/GameController.hpp"
#include "devices/audio.hpp"
#include "devices/haptics.hpp"
#include "profile/GameManager.hpp"
#include "support/session_fixture.hpp"
#include "ui/UiManager.hpp"

using game::GameManager;
using game::UiManager;

namespace {

struct UiFlow : testing_support::SessionFixture {
    void SetUp() override {
        start();
        boot();
        enter_levels();
        (void)session->audio().take_played();
    }
    // Goes through the UiManager instance, so it is usable only once the level scene has been
    // entered, as SetUp does.
    game::GameController& gc() { return *UiManager::instance->game_controller(); }
    std::size_t pulses() { return session->haptics().pulses().size(); }
};

}  // namespace

// The rows run in one session and their order matters: the two tab rows and the close row act on
// the card panel that the first row opened, and Training is closed only after it was opened. The
// flag stays false across the tab switches and turns true only on a close.
TEST_F(UiFlow, PanelSwitchesSetTheBoardFlagShowHideBuzzAndClick) {
    const struct {
        const char* control;
        bool game_run_after;
        const char* opens;
        const char* closes;
    } rows[] = {
        {"btn_cadre", false, "card_panel", nullptr},
        {"btn_show_warriors", false, "scroll_warrior", "scroll_monster"},
        {"btn_show_monsters", false, "scroll_monster", "scroll_warrior"},
        {"btn_close_card_panel", true, nullptr, "card_panel"},
        {"btn_training", false, "training_panel", nullptr},
        {"btn_close_training", true, nullptr, "training_panel"},
        {"btn_setting", false, "setting_panel", nullptr},
    };
    for (const auto& r : rows) {
        const std::size_t before = pulses();
        tap(r.control);
        EXPECT_EQ(gc().game_run, r.game_run_after) << r.control;
        if (r.opens) {
            EXPECT_TRUE(is_shown(r.opens)) << r.control;
        }
        if (r.closes) {
            EXPECT_FALSE(is_shown(r.closes)) << r.control;
        }
        EXPECT_EQ(pulses(), before + 1) << r.control;
        EXPECT_EQ(session->audio().take_played(), std::vector<std::string>{"button"}) << r.control;
    }
}

TEST_F(UiFlow, TabMarkersFollowTheShownList) {
    UiManager& ui = *UiManager::instance;
    tap("btn_cadre");
    tap("btn_show_warriors");
    EXPECT_TRUE(ui.line_warrior->enabled);
    EXPECT_FALSE(ui.line_monster->enabled);
    tap("btn_show_monsters");
    EXPECT_TRUE(ui.line_monster->enabled);
    EXPECT_FALSE(ui.line_warrior->enabled);
}

// Calls the handler directly instead of tapping. The stored level 2 becomes 3, and the caption
// counts from one, hence LEVEL4 once two more frames have run.
TEST_F(UiFlow, NextLevelAdvancesOnceWithNoPulseOrSound) {
    prefs().set_int("level_general", 2);
    const std::size_t before = pulses();
    UiManager::instance->btn_next();
    EXPECT_EQ(GameManager::instance->getlevel(), 3);
    EXPECT_EQ(pulses(), before);
    EXPECT_TRUE(session->audio().take_played().empty());
    step(2);
    EXPECT_EQ(label("level_nbr_txt"), "LEVEL4");
}

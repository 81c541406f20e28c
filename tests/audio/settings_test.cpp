/*
 * Checks the settings panel's three switches (sound, vibration and music) by tapping them and
 * comparing the look of each toggle, the stored value, and the sounds and pulses that reached the
 * devices. A test opens the panel over a stored profile, and the sounds are emptied after that, so
 * what is taken later comes from the test's own taps. The panel reads the store once, on its first
 * frame, and then keeps its own look until the scene is loaded again, so the order of store
 * changes, taps and reloads matters.
 */
#include <gtest/gtest.h>

#include "audio/SettingUi.hpp"
#include "audio/SoundManager.hpp"
#include "board/GameController.hpp"
#include "devices/prefs.hpp"
#include "runtime/audio_player.hpp"
#include "support/game_fixture.hpp"

namespace {

class AudioSettings : public testing_support::GameFixture {
protected:
    // The values are stored before the level scene starts, so the panel meets them as an existing
    // profile. The sound of the opening tap is thrown away at the end; its pulse is not, so tests
    // that count pulses either include it or take a baseline.
    void open_settings(int sound, int vibration) {
        start_in_levels([&](platform::Prefs& p) {
            write_board(p, {});
            p.set_int("sound", sound);
            p.set_int("vibration", vibration);
        });
        tap("btn_setting");
        step();  // the panel's first frame reads the stored settings
        (void)take_sounds();
    }
    // Which look a toggle shows: "on", "off", or "both"/"none" when they disagree.
    std::string look(const char* toggle) {
        platform::Object* t = find(toggle);
        if (!t) return "hidden";
        // The first child is the picture for on and the second the one for off. Reading both
        // catches a toggle that shows the two at once or neither.
        const bool on = t->child(0)->active_self(), off = t->child(1)->active_self();
        return on && !off ? "on" : off && !on ? "off" : on ? "both" : "none";
    }
};

}  // namespace

TEST_F(AudioSettings, TheFirstOpeningShowsTheStoredSettingsAndAnythingButZeroReadsOn) {
    // The look takes any value but 0 as on, hence the row with 2 and -1.
    const struct {
        int sound, vibration;
        const char* snd_look;
        const char* vibra_look;
    } cases[] = {{1, 1, "on", "on"}, {0, 1, "off", "on"}, {1, 0, "on", "off"}, {2, -1, "on", "on"}, {0, 0, "off", "off"}};
    for (const auto& c : cases) {
        open_settings(c.sound, c.vibration);
        EXPECT_EQ(look("btn_snd"), c.snd_look) << c.sound;
        EXPECT_EQ(look("btn_vibra"), c.vibra_look) << c.vibration;
        ASSERT_TRUE(find("btn_close"));
    }
}

TEST_F(AudioSettings, TheSoundToggleClicksWhenTurningOffNotOnAndItsLookFollowsTheStore) {
    open_settings(1, 1);
    tap("btn_snd");
    // The click is tried while the old value still holds. At 1 it sounds and 0 is stored; at 0 it
    // stays silent and 1 is stored.
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"button"});
    EXPECT_EQ(prefs().get_int("sound"), 0);
    EXPECT_EQ(look("btn_snd"), "off");
    tap("btn_snd");
    EXPECT_TRUE(take_sounds().empty());
    EXPECT_EQ(prefs().get_int("sound"), 1);
    EXPECT_EQ(look("btn_snd"), "on");
    EXPECT_EQ(haptics(), 3) << "the opening and both presses";
}

TEST_F(AudioSettings, TheVibrationToggleBuzzesWhenTurningOffNotOnAndItsLookFollowsTheStore) {
    open_settings(1, 1);
    // The opening tap has already buzzed, so the presses are counted from here.
    const int pulses = haptics();
    tap("btn_vibra");
    EXPECT_EQ(haptics(), pulses + 1);
    EXPECT_EQ(prefs().get_int("vibration"), 0);
    EXPECT_EQ(look("btn_vibra"), "off");
    // The click follows the sound switch, which is still 1, so it is heard although this press
    // turned the vibration off.
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"button"});
    tap("btn_vibra");
    EXPECT_EQ(haptics(), pulses + 1);
    EXPECT_EQ(prefs().get_int("vibration"), 1);
    EXPECT_EQ(look("btn_vibra"), "on");
}

TEST_F(AudioSettings, AnOddStoredValueTurnsOnAtTheNextPress) {
    // Both values look on, yet the press treats only exactly 1 as on. So 2 and 7 become 1 and not
    // 0, and the look stays the same.
    open_settings(2, 7);
    tap("btn_snd");
    tap("btn_vibra");
    EXPECT_EQ(prefs().get_int("sound"), 1);
    EXPECT_EQ(prefs().get_int("vibration"), 1);
    EXPECT_EQ(look("btn_snd"), "on");
    EXPECT_EQ(look("btn_vibra"), "on");
    // Sound was 2 (not on) at the first click and 1 at the second.
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"button"});
}

TEST_F(AudioSettings, CloseAlwaysResumesTheBoardAndHidesThePanel) {
    open_settings(1, 1);
    EXPECT_FALSE(controller().game_run);
    tap("btn_close");
    EXPECT_TRUE(controller().game_run);
    EXPECT_FALSE(find("setting_panel"));
    // Closed with the flag already true (reached directly), it stays true.
    find_any("setting_panel")->set_active(true);
    // Called on the component, because a tap on the button would come through the open panel with
    // the flag already lowered. find_any() also reaches a hidden panel, which find() does not.
    find_any("setting_panel")->get<game::SettingUi>()->btn_close();
    EXPECT_TRUE(controller().game_run);
    EXPECT_FALSE(find("setting_panel"));
}

TEST_F(AudioSettings, ReopeningKeepsWhatTheLastPressLeftAndSettingsPersistAcrossLoads) {
    open_settings(1, 1);
    tap("btn_snd");
    tap("btn_close");
    prefs().set_int("sound", 1);  // changed behind the panel's back: it reads only once
    tap("btn_setting");
    step();
    // The store says 1 here, but the panel still shows what the last press left.
    EXPECT_EQ(look("btn_snd"), "off");
    // The load makes a new panel, which reads the store again on its first frame and finds this 0.
    prefs().set_int("sound", 0);
    reload_levels();
    tap("btn_setting");
    step();
    EXPECT_EQ(look("btn_snd"), "off");
    EXPECT_EQ(look("btn_vibra"), "on");
}

namespace {

bool music_playing(platform::Engine& e) {
    platform::Object* bg = e.find("BG_Sound");
    return bg && bg->get<platform::AudioPlayer>()->is_playing();
}

}  // namespace

TEST_F(AudioSettings, TheMusicToggleStartsAndStopsOnlyTheMusicAndAProfileWithoutTheSwitchHasItOn) {
    open_settings(1, 1);
    // has_key() is needed to tell a switch that was never stored from one stored as 0: the first
    // means on, the second off.
    EXPECT_FALSE(prefs().has_key("music")) << "a profile from before the switch";
    EXPECT_EQ(look("btn_music"), "on");
    EXPECT_TRUE(music_playing(engine()));
    const int pulses = haptics();
    tap("btn_music");
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"button"});
    EXPECT_EQ(haptics(), pulses + 1);
    EXPECT_EQ(prefs().get_int("music"), 0);
    EXPECT_EQ(look("btn_music"), "off");
    EXPECT_FALSE(music_playing(engine()));
    EXPECT_EQ(prefs().get_int("sound"), 1) << "the effects keep their own switch";
    // An effect must still be heard while the music is off.
    game::SoundManager::current().Play("win");
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"win"});

    tap("btn_music");
    EXPECT_EQ(take_sounds(), (std::vector<std::string>{"button", "music"})) << "the click, then the music again";
    EXPECT_EQ(prefs().get_int("music"), 1);
    EXPECT_EQ(look("btn_music"), "on");
    EXPECT_TRUE(music_playing(engine()));
    reload_levels();
    // The sounds were emptied by the check above, so a restart of the music during the load would
    // be the one thing found here.
    EXPECT_TRUE(take_sounds().empty()) << "the music plays on across a load, not started again";
}

TEST_F(AudioSettings, MusicSwitchedOffStaysSilentFromTheStartAndAcrossLoads) {
    start_in_levels([](platform::Prefs& p) {
        write_board(p, {});
        p.set_int("music", 0);
    });
    reload_levels();
    EXPECT_FALSE(music_playing(engine()));
    // is_playing() tells only about this moment. The history would also show music that was
    // started and then stopped.
    for (const std::string& s : session->audio().history()) EXPECT_NE(s, "music");
    tap("btn_setting");
    step();
    EXPECT_EQ(look("btn_music"), "off");
    EXPECT_EQ(look("btn_snd"), "on");
}

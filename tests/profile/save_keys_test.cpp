// The save code's table against the profile the game really writes: a
// session played through every screen leaves no key that the table does not
// carry or keep on the device, and its code carries it whole to another.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/driver.hpp"
#include "devices/prefs.hpp"
#include "profile/GameManager.hpp"
#include "savecode/save_code.hpp"
#include "support/session_fixture.hpp"

namespace {

class ProfileSaveKeys : public testing_support::SessionFixture {
protected:
    void run(const std::string& script) {
        std::ostringstream out;
        std::istringstream in(script);
        ASSERT_EQ(app::Driver(*session, out).run(in), 0) << out.str();
    }
};

// A first session: the settings, a merge, a won fight, the spin, a purchase.
constexpr const char* kPlay =
    "until scene levels\nframes 2\n"
    "tap btn_setting\nframes 1\ntap btn_snd\ntap btn_music\ntap btn_vibra\ntap btn_snd\ntap btn_music\ntap btn_vibra\n"
    "tap btn_export\ntap btn_save_ok\ntap btn_close\n"
    "pref set monster_type0 1\nreload\nframes 2\npress 0\nmove 2\nrelease\nframes 1\n"
    "tap btn_close_new_character_monster_panel\nframes 1\n"
    "tap btn_fight\nuntil result\nwait 8\ntap no_thanks_btn\nwait 1.2\nframes 2\n"
    "tap btn_monster_\nframes 2\n";

}  // namespace

TEST_F(ProfileSaveKeys, EveryKeyAPlayedSessionStoresIsCarriedByTheCodeOrKeptOnTheDevice) {
    start();
    boot();
    run(kPlay);
    ASSERT_GE(game::GameManager::current().getlevel(), 1) << "the fight was won";
    std::set<std::string> known;
    for (const savecode::KeyRow& row : savecode::save_keys()) known.insert(row.name);
    for (const std::string& key : savecode::device_keys()) known.insert(key);
    for (const auto& [key, value] : prefs().all())
        EXPECT_TRUE(known.contains(key)) << key << ": a new profile key needs a row in savecode/save_keys.cpp "
                                                   "(or a place among the device's keys)";
    EXPECT_TRUE(prefs().has_key("music")) << "the session reached the music switch";
}

TEST_F(ProfileSaveKeys, ACodeCarriesAPlayedProfileWholeToAnotherDevice) {
    start();
    boot();
    run(kPlay);
    const std::string code = game::GameManager::current().export_save_code();
    auto played = prefs().all();

    start();
    boot();
    run("until scene levels\nframes 2\n");
    prefs().set_string("ID_server", "com.other.device");
    const auto decoded = savecode::decode(code);
    ASSERT_EQ(decoded.problem, savecode::Problem::none) << decoded.detail;
    game::GameManager::current().import_save(decoded.save);
    run("frames 2\n");
    auto here = prefs().all();
    EXPECT_EQ(here.at("ID_server"), platform::PrefValue(std::string("com.other.device"))) << "the device keeps its own";
    for (const std::string& key : savecode::device_keys()) {
        here.erase(key);
        played.erase(key);
    }
    EXPECT_EQ(here, played);
}

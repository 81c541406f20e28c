/*
 * Runs the profile inside a booted session and checks what GameManager reads from and writes to
 * the preference store. Each test calls start() first, may seed the store through prefs(), then
 * calls boot(), after which GameManager::instance is used. Tests that need the level scene go on
 * to enter_levels(). Reloads and key presses take effect in a later step(), so the checks on them
 * come after stepping.
 */
#include <gtest/gtest.h>

#include <climits>

#include "runtime/engine.hpp"
#include "devices/prefs.hpp"
#include "profile/GameManager.hpp"
#include "profile/first_run_values.hpp"
#include "support/session_fixture.hpp"

using game::GameManager;
using testing_support::first_run_values;

namespace {

struct Profile : testing_support::SessionFixture {};

}  // namespace

TEST_F(Profile, FirstRunWritesExactlyTheDefaults) {
    start();
    boot();
    // Comparing the whole store catches an extra key as well as a missing or wrong one.
    EXPECT_EQ(prefs().all(), first_run_values());
}

TEST_F(Profile, LaterStartsWriteNothingOnceTheMarkerExists) {
    start();
    // The marker has to be in the store before boot(), since its presence, not its value, holds
    // back the defaults.
    prefs().set_int("firsttime_genaral", 0);
    prefs().set_int("coin", 77);
    boot();
    EXPECT_EQ(prefs().all().size(), 2u) << "keys removed by hand stay removed";
    EXPECT_EQ(GameManager::instance->getcoin(), 77);
    EXPECT_EQ(GameManager::instance->get_save_monster(5), 0) << "an absent slot reads as no unit";
}

TEST_F(Profile, LevelSceneCopyDestroysItselfAndTheSingletonSurvives) {
    start();
    boot();
    GameManager* first = GameManager::instance;
    enter_levels();
    EXPECT_EQ(GameManager::instance, first);
    int managers = 0;
    // Counts over all the engine's objects, because an unchanged instance pointer alone would not
    // show a second manager left alive.
    for (const auto& o : engine().objects()) managers += o->get<GameManager>() != nullptr;
    EXPECT_EQ(managers, 1);
}

TEST_F(Profile, ResetRestoresEveryDefaultThroughTheReload) {
    start();
    boot();
    enter_levels();
    GameManager& gm = *GameManager::instance;
    // Values are moved off their defaults first, so the comparison after the reload shows that the
    // reset restored them.
    gm.setcoin(999);
    gm.setLevel(6);
    gm.set_save_monster(2, 0);
    gm.set_save_warrior(7, 3);
    gm.set_name_from_server("Other");
    gm.save_rank_purchase(economy::Track::melee, 12, 999);
    gm.resetall();
    EXPECT_FALSE(prefs().has_key("firsttime_genaral")) << "the marker goes at once";
    // With the marker gone, the reload counts as a first run and writes the defaults again.
    step();  // the reload
    EXPECT_EQ(prefs().all(), first_run_values());
    EXPECT_EQ(engine().active_scene_name(), "levels");
}

TEST_F(Profile, DeveloperKeys) {
    start({.memory_prefs = true, .developer_keys = true});
    boot();
    enter_levels();
    GameManager& gm = *GameManager::instance;
    gm.setcoin(123456);
    // Lower case here and upper case below: both reach the developer keys.
    engine().input().queue_key('u');
    step();
    EXPECT_EQ(gm.getcoin(), 5000);
    step();
    engine().input().queue_key('M');
    step();
    EXPECT_EQ(gm.get_count_active_warrior(), 2);
    EXPECT_EQ(session->log().history().back(), "2");
    engine().input().queue_key('N');
    step();
    EXPECT_EQ(gm.getlevel(), 1);
    step();
    // The label counts from one, so stored level 1 shows as LEVEL2, and it is read a step after
    // the level changes.
    EXPECT_EQ(label("level_nbr_txt"), "LEVEL2");
    engine().input().queue_key('R');
    step();
    step();
    EXPECT_EQ(gm.getlevel(), 0);
    EXPECT_EQ(gm.getcoin(), 0);
}

// A player's run (a window without --dev, the web page) has no developer keys:
// U, R, M and N change nothing.
TEST_F(Profile, DeveloperKeysAreDeadInAPlayersRun) {
    start();
    boot();
    enter_levels();
    GameManager& gm = *GameManager::instance;
    gm.setcoin(123456);
    // A snapshot of the whole store, so a key that touched any stored value would show, not just
    // the coins.
    const auto before = prefs().all();
    for (char k : {'U', 'R', 'M', 'N', 'u'}) {
        engine().input().queue_key(k);
        step(2);
    }
    EXPECT_EQ(prefs().all(), before);
    EXPECT_EQ(gm.getcoin(), 123456);
}

// A rank reads as the profile stores it, or as the nearest rank any track can
// have; a save from before training has none and reads rank 0.
TEST_F(Profile, TrainingRanksReadAsStoredOrAsTheNearestSoundRank) {
    start();
    boot();
    GameManager& gm = *GameManager::instance;
    // Removed by hand so that the reads below meet absent keys, whatever boot() wrote.
    prefs().delete_key("rank_melee");
    prefs().delete_key("rank_archer");
    EXPECT_EQ(gm.get_rank(economy::Track::melee), 0) << "absent";
    EXPECT_EQ(gm.get_rank(economy::Track::archer), 0);
    for (const auto& [stored, read] : {std::pair{7, 7}, {-3, 0}, {economy::kMaxRank, economy::kMaxRank},
                                       {economy::kMaxRank + 1, economy::kMaxRank}, {INT_MIN, 0}}) {
        prefs().set_int("rank_archer", stored);
        EXPECT_EQ(gm.get_rank(economy::Track::archer), read) << stored;
        // The rank is bounded on reading only: -3 reads as 0 while -3 stays in the store.
        EXPECT_EQ(prefs().get_int("rank_archer"), stored) << "the store keeps what was written";
    }
    // One call stores both the new rank and the balance left; the last argument is that balance,
    // not the price.
    gm.save_rank_purchase(economy::Track::melee, 4, 1234);
    EXPECT_EQ(gm.get_rank(economy::Track::melee), 4);
    EXPECT_EQ(gm.getcoin(), 1234);
}

TEST_F(Profile, AWonLevelTellsTheStoreThereIsProgressToKeepAndALoadDoesNot) {
    start();
    boot();
    enter_levels();
    // The cast to a reference throws if the session's store is not the in-memory one, which holds
    // the counter.
    auto& store = dynamic_cast<platform::MemoryPrefs&>(prefs());
    EXPECT_EQ(store.progress_marks, 0) << "nothing to keep at load";
    engine().find("btn_fight")->get<platform::Button>()->click();
    // The fight is stepped until the level changes, with 7200 steps as the limit so that a lost or
    // stalled fight ends the loop.
    for (int i = 0; i < 60 * 120 && GameManager::instance->getlevel() == 0; ++i) step();
    ASSERT_EQ(GameManager::instance->getlevel(), 1) << "the first level was won";
    EXPECT_EQ(store.progress_marks, 1);
}

TEST_F(Profile, TheMusicSwitchReadsOnUntilItIsWritten) {
    start();
    boot();
    GameManager& gm = *GameManager::instance;
    EXPECT_FALSE(prefs().has_key("music")) << "the first run leaves it out: absent is on";
    EXPECT_EQ(gm.get_music(), 1);
    gm.set_music(0);
    EXPECT_EQ(gm.get_music(), 0);
    // The value is kept as given, not reduced to 0 or 1.
    gm.set_music(5);
    EXPECT_EQ(gm.get_music(), 5);
}

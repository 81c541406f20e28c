/*
 * Checks how effects and music behave over scene loads and under the sound setting. Effects go
 * through one manager, reached by its static instance, which looks a name up in its list and plays
 * the first match if the stored setting is exactly 1. The music has its own player on another
 * object and does not follow that setting. take_sounds empties the record it returns, so the tests
 * call it once before the action they measure, whereas history keeps what was played earlier in
 * the session.
 */
#include <algorithm>

#include "audio/SoundManager.hpp"
#include "devices/audio.hpp"
#include "runtime/audio_player.hpp"
#include "scenes/sound_objects.hpp"
#include "support/game_fixture.hpp"

namespace {

class Audio : public testing_support::GameFixture {};

int count_of(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

}  // namespace

TEST_F(Audio, OneManagerWithTheSevenEffectsSurvivesLoadsAndTheLevelCopyDestroysItself) {
    start_in_levels();
    // Kept to compare with the instance after later loads: the manager must be the same object,
    // not an equal one.
    game::SoundManager* first = game::SoundManager::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine().find_components<game::SoundManager>(true).size(), 1u) << "the level scene's copy is gone";
    // Asserted rather than expected, because the loop below indexes all seven entries.
    ASSERT_EQ(first->sounds.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(first->sounds[i].name, scenes::kEffectNames[i]);
        EXPECT_EQ(first->sounds[i].clip, scenes::kEffectNames[i]);
        ASSERT_NE(first->sounds[i].audio, nullptr);
    }
    // Loads twice, since a copy that failed to remove itself, or took over the instance, might
    // show up just after a repeated load.
    reload_levels();
    reload_levels();
    EXPECT_EQ(game::SoundManager::instance, first);
    EXPECT_EQ(engine().find_components<game::SoundManager>(true).size(), 1u);
    EXPECT_EQ(first->object().get<platform::AudioPlayer>(), first->sounds[0].audio) << "players made once";
    (void)take_sounds();
    first->Play("deploy");
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"deploy"}) << "the first manager still plays after reloads";
}

TEST_F(Audio, MusicStartsOnceAndLoopsAcrossLoads) {
    start_in_levels();
    reload_levels();
    // The history is not emptied by the loads, so a restart of the music at either of them would
    // make this 2.
    EXPECT_EQ(count_of(session->audio().history(), "music"), 1);
    platform::Object* bg = find("BG_Sound");
    ASSERT_NE(bg, nullptr);
    auto* player = bg->get<platform::AudioPlayer>();
    EXPECT_TRUE(player->loop);
    EXPECT_TRUE(player->is_playing());
}

TEST_F(Audio, SoundOffSilencesEveryEffectButNotTheMusic) {
    start_in_levels();
    prefs().set_int("sound", 0);
    (void)take_sounds();
    for (const char* name : scenes::kEffectNames) game::SoundManager::instance->Play(name);
    EXPECT_TRUE(take_sounds().empty());
    // Asks the player itself, as the effects record says nothing about whether a looping clip is
    // still sounding.
    EXPECT_TRUE(find("BG_Sound")->get<platform::AudioPlayer>()->is_playing());
    prefs().set_int("sound", 2);
    game::SoundManager::instance->Play("win");
    EXPECT_TRUE(take_sounds().empty()) << "only exactly 1 means on";
    prefs().set_int("sound", 1);
    game::SoundManager::instance->Play("win");
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"win"});
}

TEST_F(Audio, TheFirstEntryOfANameIsTheOnlyOneThatPlaysAndUnknownNamesAreIgnored) {
    start_in_levels();
    game::SoundManager& m = *game::SoundManager::instance;
    auto& other = m.object().add<platform::AudioPlayer>("coin_alt");
    // Gives the second "coin" entry a clip of its own, so the record would show "coin_alt" if the
    // search went on past the first match.
    m.sounds.push_back({"coin", "coin_alt", &other});
    (void)take_sounds();
    m.Play("coin");
    // Names are compared by exact case, so this one is unknown too.
    m.Play("Coin");
    m.Play("nothing");
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"coin"});
    EXPECT_TRUE(take_log().empty()) << "an unknown name logs nothing";
}

TEST_F(Audio, RepeatedNamesRestartAndDifferentNamesSoundTogether) {
    start_in_levels();
    game::SoundManager& m = *game::SoundManager::instance;
    (void)take_sounds();
    m.Play("arrow");
    m.Play("arrow");
    m.Play("upgrade");
    // No frame passes between the calls. Two "arrow" entries show that the second call starts the
    // clip again instead of being dropped while the first still sounds.
    EXPECT_EQ(take_sounds(), (std::vector<std::string>{"arrow", "arrow", "upgrade"}));
}

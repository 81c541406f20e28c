/*
 * Opens SdlAudio on SDL's dummy driver and checks the numbers play() hands out: positive for a
 * known clip, 0 for an unknown one, and a new one when a clip restarts. is_playing() and stop()
 * take that number, so the tests follow a sound by it from start to end. Requests are also
 * recorded by name, unknown clips included; take_played() empties its list while history() keeps
 * its own. The rest covers holding sounds while the game is away, the driver fallback with its log
 * line, silent mode, and opening again after a close.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/synth.hpp"
#include "devices/audio_sdl.hpp"
#include "devices/log.hpp"

#include <SDL_mixer.h>

using namespace platform;

namespace {

// Tests never reach a real sound card, even when run outside CTest.
struct PlatformAudioSdl : ::testing::Test {
    // Runs before each test opens a device; the final 1 replaces a value the environment already
    // has.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    Log log;
};

TEST_F(PlatformAudioSdl, OpensTheDummyDriverQuietly) {
    auto audio = SdlAudio::open(log, game_clips());
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->silent());
    EXPECT_EQ(audio->driver(), "dummy");
    EXPECT_TRUE(log.history().empty());
}

TEST_F(PlatformAudioSdl, PlaysAndRecordsEveryClipUnknownOnesGiveNoVoice) {
    auto audio = SdlAudio::open(log, game_clips());
    const int coin = audio->play("coin", false);
    EXPECT_GT(coin, 0);
    EXPECT_TRUE(audio->is_playing(coin));
    EXPECT_EQ(audio->play("fanfare", false), 0);
    EXPECT_FALSE(audio->is_playing(0));
    EXPECT_EQ(audio->take_played(), (std::vector<std::string>{"coin", "fanfare"}));
    EXPECT_TRUE(audio->take_played().empty());
    EXPECT_EQ(audio->history(), (std::vector<std::string>{"coin", "fanfare"}));
}

TEST_F(PlatformAudioSdl, SameClipRestartsDifferentClipsSoundTogether) {
    auto audio = SdlAudio::open(log, game_clips());
    const int first = audio->play("win", false);
    const int lose = audio->play("lose", false);
    const int again = audio->play("win", false);
    ASSERT_GT(first, 0);
    EXPECT_NE(again, first);
    EXPECT_FALSE(audio->is_playing(first)) << "the restart replaces the earlier play";
    EXPECT_TRUE(audio->is_playing(again));
    EXPECT_TRUE(audio->is_playing(lose));
    // Stopping a replaced voice leaves the clip's current play alone.
    audio->stop(first);
    EXPECT_TRUE(audio->is_playing(again));
}

TEST_F(PlatformAudioSdl, LoopPlaysUntilStopped) {
    auto audio = SdlAudio::open(log, game_clips());
    const int music = audio->play("music", true);
    ASSERT_GT(music, 0);
    EXPECT_TRUE(audio->is_playing(music));
    audio->stop(music);
    EXPECT_FALSE(audio->is_playing(music));
    audio->stop(music);  // twice is harmless
    audio->stop(12345);
}

TEST_F(PlatformAudioSdl, AwayEveryVoiceHoldsAndAClipStartedMeanwhileWaitsBackTheyGoOn) {
    auto audio = SdlAudio::open(log, game_clips());
    const int music = audio->play("music", true);
    ASSERT_GT(music, 0);
    // With -1 SDL_mixer counts the paused channels of the whole mixer, so 0 is the baseline here,
    // 1 the held music and 2 the music plus the later clip.
    ASSERT_EQ(Mix_Paused(-1), 0);
    audio->set_away(true);
    EXPECT_TRUE(audio->away());
    EXPECT_EQ(Mix_Paused(-1), 1);
    EXPECT_TRUE(audio->is_playing(music)) << "held, so the music keeper does not start it again";
    const int win = audio->play("win", false);
    EXPECT_EQ(Mix_Paused(-1), 2) << "a clip started while away waits too";
    audio->set_away(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(audio->is_playing(music));
    EXPECT_TRUE(audio->is_playing(win));
    // Stopped before going away, so the return must not revive it along with the held voices.
    audio->stop(music);
    audio->set_away(true);
    audio->set_away(false);
    EXPECT_FALSE(audio->is_playing(music)) << "a stopped voice stays stopped";
}

TEST_F(PlatformAudioSdl, FallsBackToTheDummyDriverAndSaysSoOnce) {
    // The third argument is the driver tried first, the fourth the fallback. A fallback that opens
    // is a working device, not silent mode.
    auto audio = SdlAudio::open(log, game_clips(), "no-such-driver", "dummy");
    EXPECT_FALSE(audio->silent());
    EXPECT_EQ(audio->driver(), "dummy");
    ASSERT_EQ(log.history().size(), 1u);
    EXPECT_NE(log.history()[0].find("\"dummy\""), std::string::npos) << log.history()[0];
    EXPECT_GT(audio->play("deploy", false), 0);
}

TEST_F(PlatformAudioSdl, WithoutAnyDeviceRunsSilentStillRecordingAndSaysSoOnce) {
    auto audio = SdlAudio::open(log, game_clips(), "no-such-driver", "no-other-driver");
    EXPECT_TRUE(audio->silent());
    EXPECT_EQ(audio->driver(), "");
    ASSERT_EQ(log.history().size(), 1u);
    EXPECT_NE(log.history()[0].find("silent"), std::string::npos) << log.history()[0];

    // Silent mode still hands out positive numbers, and a loop counts as playing until it is
    // stopped, so code that watches the music has no reason to start it again.
    const int music = audio->play("music", true);
    const int coin = audio->play("coin", false);
    EXPECT_GT(music, 0);
    EXPECT_GT(coin, 0);
    EXPECT_TRUE(audio->is_playing(music));
    EXPECT_FALSE(audio->is_playing(coin)) << "a silent one-shot ends at once";
    EXPECT_EQ(audio->play("nothing", true), 0);
    audio->stop(music);
    EXPECT_FALSE(audio->is_playing(music));
    EXPECT_EQ(audio->history(), (std::vector<std::string>{"music", "coin", "nothing"}));
    EXPECT_EQ(log.history().size(), 1u) << "plays while silent add no more lines";
}

TEST_F(PlatformAudioSdl, ReopensAfterClosing) {
    for (int i = 0; i < 2; ++i) {
        // `audio` goes out of scope at the end of each pass, so the second open() comes after the
        // first device was closed.
        auto audio = SdlAudio::open(log, game_clips());
        EXPECT_FALSE(audio->silent());
        EXPECT_GT(audio->play("button", false), 0);
    }
    EXPECT_TRUE(log.history().empty());
}

}  // namespace

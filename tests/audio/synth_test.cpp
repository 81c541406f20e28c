/*
 * Tests the synthesiser that turns a clip name and a sample rate into 16-bit samples. The
 * parameterised tests run over each name in the clip list and measure length, loudness and the
 * fade at both ends, then repeat the synthesis to compare the results. The others compare the
 * effects with one another, check the point where the music loops, and try names and rates that
 * must give an empty clip. The helpers return levels as fractions of full scale, so the limits do
 * not depend on the sample format.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/synth.hpp"

using namespace platform;

namespace {

constexpr int kRate = 48000;
constexpr double kFull = 32767.0;

// The samples are widened to int before abs because -32768 has no positive 16-bit counterpart.
double peak(const std::vector<std::int16_t>& s) {
    int p = 0;
    for (std::int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
    return p / kFull;
}

// The samples must not be empty, as the mean would then be 0 / 0. The callers check the clip first
// or cut a tail of fixed length.
double rms(const std::vector<std::int16_t>& s) {
    double sum = 0;
    for (std::int16_t v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size())) / kFull;
}

// Cosine similarity of the common prefix: near 1 for the same sound.
double similarity(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Products are summed as doubles, since a sum over tens of thousands of 16-bit products
        // would overflow an int.
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    // Dividing by both energies removes loudness, so the same clip at half volume still gives
    // about 1. Silence or an empty prefix gives 0 / 0, and a NaN fails the comparison in the
    // caller.
    return ab / std::sqrt(aa * bb);
}

class PlatformAudioSynthClip : public ::testing::TestWithParam<std::string_view> {};

TEST_P(PlatformAudioSynthClip, IsAudibleWithinBoundsAndFadedAtBothEnds) {
    const std::string_view name = GetParam();
    const auto clip = synth_clip(name, kRate);
    ASSERT_FALSE(clip.empty());
    const double seconds = static_cast<double>(clip.size()) / kRate;
    if (name == "music") {
        EXPECT_GE(seconds, 8.0);
        EXPECT_LE(seconds, 16.0);
    } else {
        EXPECT_GE(seconds, 0.03);
        EXPECT_LE(seconds, 2.0);
    }
    EXPECT_LE(peak(clip), 0.9);
    // The peak must lie between half and nine tenths of full scale: loud enough, with headroom
    // left above it.
    EXPECT_GE(peak(clip), 0.5);
    EXPECT_GT(rms(clip), 0.02) << "too quiet to hear";
    // No click when it starts or ends: the first and last samples are near silence.
    EXPECT_LT(std::abs(clip.front()) / kFull, 0.01);
    EXPECT_LT(std::abs(clip.back()) / kFull, 0.01);
}

TEST_P(PlatformAudioSynthClip, IsDeterministicAndFollowsTheSampleRate) {
    const std::string_view name = GetParam();
    const auto at48 = synth_clip(name, 48000);
    EXPECT_EQ(at48, synth_clip(name, 48000));
    const auto at22 = synth_clip(name, 22050);
    // Compares seconds, not sample counts: one second is 48000 samples at one rate and 22050 at
    // the other. The millisecond of tolerance allows for rounding to whole samples.
    EXPECT_NEAR(static_cast<double>(at22.size()) / 22050, static_cast<double>(at48.size()) / 48000, 1e-3);
}

// The clip names become part of the test names, so they must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, PlatformAudioSynthClip, ::testing::ValuesIn(kClipNames),
                         [](const auto& info) { return std::string(info.param); });

// Seven effects make 21 pairs. They are compared from their first sample on, with no attempt to
// line them up in time.
TEST(PlatformAudioSynth, TheSevenEffectsSoundDifferent) {
    const std::string_view effects[] = {"arrow", "button", "coin", "deploy", "lose", "upgrade", "win"};
    std::vector<std::vector<std::int16_t>> clips;
    for (auto name : effects) clips.push_back(synth_clip(name, kRate));
    for (std::size_t i = 0; i < clips.size(); ++i)
        for (std::size_t j = i + 1; j < clips.size(); ++j)
            EXPECT_LT(similarity(clips[i], clips[j]), 0.8) << effects[i] << " vs " << effects[j];
}

TEST(PlatformAudioSynth, MusicLoopsWithoutASeam) {
    const auto music = synth_clip("music", kRate);
    ASSERT_GT(music.size(), 2u);
    // The jump from the last sample back to the first is far smaller than the
    // steps inside the tune, and the tune has died away before it starts again.
    int largest_step = 0;
    // Starts at the second sample, so the jump from the end back to the start is not part of the
    // maximum it is measured against.
    for (std::size_t i = 1; i < music.size(); ++i)
        largest_step = std::max(largest_step, std::abs(music[i] - music[i - 1]));
    EXPECT_LE(std::abs(music.back() - music.front()), largest_step / 10);
    // 48000 / 100 = 480 samples. The loudness over this stretch shows that the tune has faded,
    // which a single quiet sample at the end would not.
    const std::size_t edge = kRate / 100;  // 10 ms
    const std::vector<std::int16_t> tail(music.end() - edge, music.end());
    EXPECT_LT(rms(tail), 0.01);
}

TEST(PlatformAudioSynth, UnknownNamesAndUnusableRatesGiveNothing) {
    // A name with the wrong case counts as unknown, and a zero or negative rate gives an empty
    // clip too.
    EXPECT_TRUE(synth_clip("Coin", kRate).empty());
    EXPECT_TRUE(synth_clip("", kRate).empty());
    EXPECT_TRUE(synth_clip("coin", 0).empty());
    EXPECT_TRUE(synth_clip("coin", -48000).empty());
}

}  // namespace

#pragma once
// The game's sounds, made by code at start so that no audio files ship with it.
// Every clip is mono 16-bit PCM, rendered deterministically (no global random
// state), peaking at most at 0.9 of full scale, with a short fade at both ends
// so a clip never clicks when it starts or is cut. "music" is the background
// loop: silent at both ends, so it repeats without a seam.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "devices/audio.hpp"

namespace platform {

// The sound effects the game plays by name, then the splash link click and the
// background music.
inline constexpr std::array<std::string_view, 9> kClipNames = {
    "arrow", "button", "coin", "deploy", "lose", "upgrade", "win", "click", "music"};

inline constexpr double kSynthPeak = 0.85;  // fraction of full scale every clip is scaled to

// The clip of that name at `sample_rate` (Hz, usually 44100 or 48000); empty
// for a name that is not one of kClipNames or a rate below 8000.
[[nodiscard]] std::vector<std::int16_t> synth_clip(std::string_view name, int sample_rate);

// The game's clips as the window's sound device takes them: kClipNames made
// by synth_clip, "music" in the background.
[[nodiscard]] ClipSet game_clips();

}  // namespace platform

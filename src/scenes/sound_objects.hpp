#pragma once
// The sound objects of the scenes: the effect table of `SoundManager` (in both
// scenes; the level scene's copy destroys itself once the splash's lives) and
// the background music with its keeper (splash only, loaded once per run).
#include "runtime/engine.hpp"

namespace scenes {

// The seven effect names, each with the clip of the same name.
inline constexpr const char* kEffectNames[] = {"arrow", "button", "coin", "deploy", "lose", "upgrade", "win"};

void build_sound_manager(platform::Engine& e);
void build_music(platform::Engine& e);

}  // namespace scenes

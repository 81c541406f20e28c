/*
 * Creates the effect manager, filled from the shared name table, and the music object with its
 * looping player and script.
 */
#include "scenes/sound_objects.hpp"

#include "audio/BgSoundScript.hpp"
#include "audio/SoundManager.hpp"
#include "runtime/audio_player.hpp"

namespace scenes {

void build_sound_manager(platform::Engine& e) {
    platform::Object& o = e.create("SoundManager");
    auto& manager = o.add<game::SoundManager>();
    // One string serves as both effect name and clip name.
    for (const char* name : kEffectNames) manager.sounds.push_back({name, name, nullptr});
}

void build_music(platform::Engine& e) {
    platform::Object& bg = e.create("BG_Sound");
    bg.add<platform::AudioPlayer>("music", /*looping=*/true);
    bg.add<game::BgSoundScript>();
}

}  // namespace scenes

/*
 * Flags the root of its hierarchy before looking for the player, so it survives loads even without
 * music.
 */
#include "audio/BgSoundScript.hpp"

#include "runtime/audio_player.hpp"
#include "runtime/engine.hpp"

namespace game {

void BgSoundScript::start() {
    object().root()->survives_loads = true;
    platform::Object* bg = engine().find("BG_Sound");
    if (!bg) return;
    if (auto* player = bg->get<platform::AudioPlayer>(); player && !player->is_playing()) player->play();
}

}  // namespace game

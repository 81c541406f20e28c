/*
 * Matches the background player to the stored music switch, at start and whenever a caller asks;
 * it acts only on a mismatch, so music already playing is not restarted.
 */
#include "audio/BgSoundScript.hpp"

#include "profile/GameManager.hpp"
#include "runtime/audio_player.hpp"

namespace game {

void BgSoundScript::start() {
    object().root()->survives_loads = true;
    follow_setting(engine());
}

void BgSoundScript::follow_setting(platform::Engine& engine) {
    platform::Object* bg = engine.find("BG_Sound");
    auto* player = bg ? bg->get<platform::AudioPlayer>() : nullptr;
    if (!player) return;
    const bool on = GameManager::current().get_music() != 0;
    if (on && !player->is_playing()) player->play();
    if (!on && player->is_playing()) player->stop();
}

}  // namespace game

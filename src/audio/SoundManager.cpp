/*
 * Maps effect names to players built once at creation: awake settles which manager survives and
 * fills the table that Play searches.
 */
#include "audio/SoundManager.hpp"

#include "runtime/checks.hpp"
#include "runtime/engine.hpp"
#include "profile/GameManager.hpp"

namespace game {

SoundManager* SoundManager::instance = nullptr;

SoundManager& SoundManager::current() {
    return platform::require(instance, "no SoundManager: an effect is played before a scene made one");
}

SoundManager::~SoundManager() {
    // A duplicate destroyed by awake ends here too and must leave the survivor's pointer alone.
    if (instance == this) instance = nullptr;
}

void SoundManager::awake() {
    if (instance != nullptr && instance != this) {
        engine().destroy(object());
        return;
    }
    instance = this;
    object().survives_loads = true;
    for (Sounds& s : sounds) {
        // Reached by the surviving manager only, so duplicates add no players.
        s.audio = &object().add<platform::AudioPlayer>(s.clip);
        s.audio->play_on_awake = false;
    }
}

void SoundManager::Play(std::string_view name) {
    if (GameManager::current().get_sound() != 1) return;
    for (Sounds& s : sounds) {
        if (s.name != name) continue;
        if (s.audio) s.audio->play();
        return;
    }
}

}  // namespace game

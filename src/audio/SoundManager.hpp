#pragma once
// Named sound effects. A singleton that survives scene loads: the first manager
// created becomes `instance` and makes one player per table entry; a later copy
// (every load of a scene that holds one) destroys itself at creation. Effects
// sound only while the profile's sound setting is 1; the music is not its concern.
#include <string_view>
#include <vector>

#include "audio/Sounds.hpp"
#include "runtime/scene.hpp"

namespace game {

class SoundManager : public platform::Behaviour {
public:
    static SoundManager* instance;  // the surviving manager; null before the first is created
    // `instance` for code that plays effects: a programming error (with a
    // message, not a null dereference) before the first manager exists.
    static SoundManager& current();

    std::vector<Sounds> sounds;  // the effect table, in scene order

    ~SoundManager() override;
    void awake() override;

    // Plays the first entry named `name` (restarting it if it still sounds), if
    // sound is on; an unknown name is ignored.
    void Play(std::string_view name);
};

}  // namespace game

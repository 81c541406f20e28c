#pragma once
// An audio player on a scene object: one clip, played from its beginning on
// each play(), through the session's audio device.
#include <string>

#include "runtime/scene.hpp"

namespace platform {

class AudioPlayer : public Component {
public:
    AudioPlayer() = default;
    explicit AudioPlayer(std::string clip_name, bool looping = false) : clip(std::move(clip_name)), loop(looping) {}
    ~AudioPlayer() override;

    std::string clip;
    bool loop = false;
    bool play_on_awake = false;  // kept for scene data; the game switches it off

    void play();  // restarts the clip if it is still sounding
    void stop();
    [[nodiscard]] bool is_playing() const;

private:
    int voice_ = 0;
};

}  // namespace platform

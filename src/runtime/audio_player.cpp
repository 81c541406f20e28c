#include "runtime/audio_player.hpp"

#include "devices/audio.hpp"
#include "runtime/engine.hpp"

namespace platform {

AudioPlayer::~AudioPlayer() {
    // Looping voices would sound on after their object is gone.
    if (voice_ && loop) engine().audio().stop(voice_);
}

void AudioPlayer::play() {
    AudioDevice& audio = engine().audio();
    if (voice_) audio.stop(voice_);
    voice_ = audio.play(clip, loop);
}

void AudioPlayer::stop() {
    if (voice_) engine().audio().stop(voice_);
    voice_ = 0;
}

bool AudioPlayer::is_playing() const { return voice_ != 0 && engine().audio().is_playing(voice_); }

}  // namespace platform

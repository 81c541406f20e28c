/*
 * Turns playback into bookkeeping: every play is recorded and takes a fresh voice id, but only
 * looping ids are kept, so stopping any other id changes nothing.
 */
#include <algorithm>

#include "devices/audio.hpp"

namespace platform {

void AudioDevice::record(std::string_view clip) {
    history_.add(clip);
}

int RecordingAudio::play(std::string_view clip, bool loop) {
    record(clip);
    const int voice = next_voice_++;
    if (loop) looping_.push_back(voice);
    return voice;
}

void RecordingAudio::stop(int voice) { std::erase(looping_, voice); }

bool RecordingAudio::is_playing(int voice) const {
    return std::find(looping_.begin(), looping_.end(), voice) != looping_.end();
}

}  // namespace platform

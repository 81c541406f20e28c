#include <algorithm>

#include "devices/audio.hpp"

namespace platform {

std::vector<std::string> AudioDevice::take_played() {
    std::vector<std::string> out;
    out.swap(played_);
    return out;
}

void AudioDevice::record(std::string_view clip) {
    played_.emplace_back(clip);
    history_.emplace_back(clip);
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

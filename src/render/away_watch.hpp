#pragma once
// Whether the game is away from its player: its window hidden or minimised
// (in a browser, its tab hidden, which SDL reports as the window hidden).
// While away the game's clock stands still (the window steps no frames) and
// nothing sounds: the audio device holds every voice until the game is back.
// A window that only lost the focus is not away: it is still in sight, and
// its game and sound go on.
#include <SDL.h>

namespace platform {
class AudioDevice;
}

namespace render {

class AwayWatch {
public:
    explicit AwayWatch(platform::AudioDevice& audio) : audio_(audio) {}

    // Reads one window event; `flags` are the window's flags as it stands
    // now. Returns whether the game is away after it.
    bool on_event(const SDL_WindowEvent& event, Uint32 flags);
    [[nodiscard]] bool away() const { return away_; }

private:
    platform::AudioDevice& audio_;
    bool away_ = false;
};

}  // namespace render

#include "render/away_watch.hpp"

#include "devices/audio.hpp"

namespace render {

bool AwayWatch::on_event(const SDL_WindowEvent& event, Uint32 flags) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: away_ = true; break;
        // Shown, restored or drawn again: back, unless the window is still
        // minimised or hidden (an expose of a minimised window).
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED: away_ = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0; break;
        default: return away_;
    }
    if (audio_.away() != away_) audio_.set_away(away_);
    return away_;
}

}  // namespace render

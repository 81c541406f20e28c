// When the window counts as away: hidden or minimised, not merely out of
// focus. Away, the audio device holds every voice (the recording device
// keeps them playing, held); back, they go on.
#include <gtest/gtest.h>

#include "devices/audio.hpp"
#include "render/away_watch.hpp"

namespace {

SDL_WindowEvent window_event(Uint8 event) {
    SDL_WindowEvent e{};
    e.type = SDL_WINDOWEVENT;
    e.event = event;
    return e;
}

}  // namespace

TEST(RenderAwayWatch, HiddenAndMinimisedHoldTheSoundAndALossOfFocusDoesNot) {
    const Uint32 shown = SDL_WINDOW_SHOWN, minimised = SDL_WINDOW_SHOWN | SDL_WINDOW_MINIMIZED,
                 hidden = SDL_WINDOW_HIDDEN;
    const struct {
        Uint8 event;
        Uint32 flags;  // the window's flags once the event has happened
        bool away;
    } steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, shown, false},   // another window in front: still in sight
        {SDL_WINDOWEVENT_MINIMIZED, minimised, true},
        {SDL_WINDOWEVENT_EXPOSED, minimised, true},   // drawn again while still minimised
        {SDL_WINDOWEVENT_FOCUS_GAINED, minimised, true},
        {SDL_WINDOWEVENT_RESTORED, shown, false},
        {SDL_WINDOWEVENT_HIDDEN, hidden, true},       // a browser tab hidden
        {SDL_WINDOWEVENT_MOVED, hidden, true},
        {SDL_WINDOWEVENT_SHOWN, shown, false},
        {SDL_WINDOWEVENT_FOCUS_LOST, shown, false},
        {SDL_WINDOWEVENT_HIDDEN, hidden, true},
        {SDL_WINDOWEVENT_EXPOSED, shown, false},
    };
    platform::RecordingAudio audio;
    render::AwayWatch watch(audio);
    const int music = audio.play("music", true);
    for (const auto& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.event));
        EXPECT_EQ(watch.on_event(window_event(s.event), s.flags), s.away);
        EXPECT_EQ(watch.away(), s.away);
        EXPECT_EQ(audio.away(), s.away);
        EXPECT_TRUE(audio.is_playing(music)) << "held, not stopped";
    }
}

#pragma once
// The sound device: plays clips by name. The real device synthesises the
// clips of its ClipSet when it opens; the recording device only notes what was played, so the
// driver and tests can see every effect.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/recent.hpp"

namespace platform {

// The clips a real device plays, handed to it by whoever opens it: their
// names (each gets a mixer channel of its own), how to make one clip's mono
// 16-bit samples at a sample rate, and the background clip, mixed well under
// the others.
struct ClipSet {
    std::vector<std::string_view> names;
    std::function<std::vector<std::int16_t>(std::string_view name, int sample_rate)> synthesise;
    std::string_view background;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts the clip from its beginning; returns a voice id (> 0), or 0 when
    // nothing could be played (unknown clip, no device). Always recorded.
    virtual int play(std::string_view clip, bool loop) = 0;
    virtual void stop(int voice) = 0;
    [[nodiscard]] virtual bool is_playing(int voice) const = 0;

    // While the game is away (its window hidden or minimised, its page
    // hidden) nothing is heard: every voice holds where it is and still counts
    // as playing, a clip started meanwhile waits too, and all go on from there
    // when the game is back. A stopped voice stays stopped.
    virtual void set_away(bool away) { away_ = away; }
    [[nodiscard]] bool away() const { return away_; }

    // Clip names played since the previous call, in order (the newest ones
    // only, when nobody took them for long, as in the window).
    [[nodiscard]] std::vector<std::string> take_played() { return history_.take_new(); }
    // The newest clip names played, in order.
    [[nodiscard]] const std::vector<std::string>& history() const { return history_.items(); }

protected:
    void record(std::string_view clip);

private:
    Recent<std::string> history_;
    bool away_ = false;
};

// Headless: records, plays nothing. Looping voices count as playing until
// stopped; one-shot voices end at once.
class RecordingAudio final : public AudioDevice {
public:
    int play(std::string_view clip, bool loop) override;
    void stop(int voice) override;
    [[nodiscard]] bool is_playing(int voice) const override;

private:
    std::vector<int> looping_;
    int next_voice_ = 1;
};

}  // namespace platform

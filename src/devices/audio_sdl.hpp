#pragma once
// The window's sound device, on SDL2_mixer. Every clip of the ClipSet it is
// opened with is synthesised once when the device opens (no audio files) and owns one mixer
// channel: playing a clip again restarts it from the beginning, and different
// clips sound together. A voice id names one play of a clip; it stops playing
// when the clip ends, is stopped, or is restarted by a later play.
//
// Opening never fails: SDL's default audio driver first, then the "dummy"
// driver, and if both fail the device runs silent (plays are still recorded
// and return voice ids; looping voices count as playing until stopped), which
// it says once in the log.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/audio.hpp"

struct Mix_Chunk;

namespace platform {

class Log;

class SdlAudio final : public AudioDevice {
public:
    [[nodiscard]] static std::unique_ptr<SdlAudio> open(Log& log, ClipSet clips);
    // The same with the drivers named (null: SDL's default), for tests of the fall-backs.
    [[nodiscard]] static std::unique_ptr<SdlAudio> open(Log& log, ClipSet clips, const char* first_driver,
                                                        const char* fallback_driver);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int play(std::string_view clip, bool loop) override;
    void stop(int voice) override;
    [[nodiscard]] bool is_playing(int voice) const override;
    // Pauses and resumes every mixer channel.
    void set_away(bool away) override;

    // True when no audio device could be opened and nothing is heard.
    [[nodiscard]] bool silent() const { return !opened_; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...); empty when silent.
    [[nodiscard]] const std::string& driver() const { return driver_; }

private:
    SdlAudio() = default;
    bool open_device(const char* driver);
    void load_clips(Log& log);

    struct Clip {
        std::string_view name;
        Mix_Chunk* chunk = nullptr;  // null when silent
        int channel = 0;             // the mixer channel this clip owns
        int voice = 0;               // the clip's latest voice; 0 after a stop
        bool loop = false;
    };
    Clip* find(int voice);
    [[nodiscard]] const Clip* find(int voice) const;

    ClipSet set_;
    std::vector<Clip> clips_;
    bool opened_ = false;  // the mixer is open (clips may still have failed to load)
    std::string driver_;
    int next_voice_ = 1;
};

}  // namespace platform

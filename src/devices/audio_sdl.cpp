#include "devices/audio_sdl.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>

#include "devices/log.hpp"

namespace platform {
namespace {

constexpr int kRate = 48000;         // Hz asked of the device; clips follow what it gives
constexpr int kChunkFrames = 1024;   // about 21 ms of latency at 48 kHz
constexpr int kEffectVolume = 100;   // of MIX_MAX_VOLUME (128)
constexpr int kMusicVolume = 48;     // the music sits well under the effects

// Writes the low byte first whatever the host's byte order: 0x1234 in 2 bytes becomes 34 12.
void put_le(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A mono 16-bit RIFF WAVE image of the samples, so that the mixer converts it
// to whatever format and rate the device was opened with.
std::vector<std::uint8_t> wave_image(const std::vector<std::int16_t>& pcm, int rate) {
    // Two bytes a sample: 48000 samples give 96000 data bytes, a RIFF size of 96036 and an image
    // of 96044 bytes.
    const auto data_bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_bytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte tag and size field, hence 36 of the 44 header bytes.
    put_le(out, 36 + data_bytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_le(out, 16, 4);                                   // format chunk size
    put_le(out, 1, 2);                                    // PCM
    put_le(out, 1, 2);                                    // mono
    put_le(out, static_cast<std::uint32_t>(rate), 4);
    put_le(out, static_cast<std::uint32_t>(rate) * 2, 4);  // bytes per second
    put_le(out, 2, 2);                                    // bytes per frame
    put_le(out, 16, 2);                                   // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put_le(out, data_bytes, 4);
    for (std::int16_t s : pcm) put_le(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(Log& log, ClipSet clips) {
    return open(log, std::move(clips), nullptr, "dummy");
}

std::unique_ptr<SdlAudio> SdlAudio::open(Log& log, ClipSet clips, const char* first_driver,
                                         const char* fallback_driver) {
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    audio->set_ = std::move(clips);
    for (std::size_t i = 0; i < audio->set_.names.size(); ++i)
        audio->clips_.push_back(Clip{.name = audio->set_.names[i], .channel = static_cast<int>(i)});

    std::string first_error;
    if (!audio->open_device(first_driver)) {
        // Copied now, because the second attempt can replace SDL's error text.
        first_error = SDL_GetError();
        const std::string fallback = std::string("the \"") + fallback_driver + "\" driver";
        if (audio->open_device(fallback_driver)) {
            log.info("sound: the audio device failed to open (" + first_error + "); using " + fallback +
                     ", nothing will be heard");
        } else {
            log.info("sound: no audio device (" + first_error + "; " + fallback + ": " + SDL_GetError() +
                     "); the game runs silent");
        }
    }
    // Without an open mixer the chunks stay null, and play() does not look at them.
    if (audio->opened_) audio->load_clips(log);
    return audio;
}

bool SdlAudio::open_device(const char* driver) {
    // The hint only chooses the driver of this initialisation; SDL_AUDIODRIVER
    // from the environment keeps its meaning afterwards.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    // SDL counts these initialisations. Success keeps one reference, which the destructor gives
    // back; the failures further down give it back here, so a second attempt starts even.
    bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    // Audio already initialised elsewhere keeps its driver: switch it.
    if (up && driver && SDL_strcmp(SDL_GetCurrentAudioDriver(), driver) != 0 && SDL_AudioInit(driver) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        up = false;
    }
    if (!up) return false;
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        // Saved and set again around the shutdown, which may change the error that open() reports.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetError("%s", why.c_str());
        return false;
    }
    opened_ = true;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    // The mixer starts with 8 channels; a clip with a higher index would have none to play on.
    Mix_AllocateChannels(static_cast<int>(clips_.size()));
    return true;
}

void SdlAudio::load_clips(Log& log) {
    int rate = kRate;
    Uint16 format = 0;
    int channels = 0;
    // The rate falls back to 48000 when the query fails or gives less than 8000. The image's
    // header states the rate used, so the mixer still converts it correctly.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate < 8000) rate = kRate;
    for (Clip& c : clips_) {
        const std::vector<std::uint8_t> wave = wave_image(set_.synthesise(c.name, rate), rate);
        // The stream reads straight from `wave`, which must outlive the load; the 1 in the next
        // call makes the mixer close the stream.
        SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
        c.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!c.chunk) {
            log.info("sound: clip \"" + std::string(c.name) + "\" could not be loaded: " + SDL_GetError());
            // One bad clip does not stop the others; its chunk stays null and play() returns 0 for
            // it.
            continue;
        }
        Mix_VolumeChunk(c.chunk, c.name == set_.background ? kMusicVolume : kEffectVolume);
    }
}

SdlAudio::~SdlAudio() {
    // When nothing opened there are no chunks to free and no audio reference to give back.
    if (!opened_) return;
    // All channels are halted before the chunks they may be playing are freed.
    Mix_HaltChannel(-1);
    for (Clip& c : clips_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::play(std::string_view clip, bool loop) {
    record(clip);
    Clip* c = nullptr;
    for (Clip& candidate : clips_)
        if (candidate.name == clip) c = &candidate;
    if (!c) return 0;
    if (opened_) {
        // Playing on the clip's own channel halts what it played before.
        if (!c->chunk || Mix_PlayChannel(c->channel, c->chunk, loop ? -1 : 0) < 0) return 0;
        if (away()) Mix_Pause(c->channel);
    }
    c->voice = next_voice_++;
    c->loop = loop;
    return c->voice;
}

void SdlAudio::stop(int voice) {
    Clip* c = find(voice);
    if (!c) return;
    if (opened_) Mix_HaltChannel(c->channel);
    c->voice = 0;
}

void SdlAudio::set_away(bool away) {
    if (away == this->away()) return;
    AudioDevice::set_away(away);
    if (!opened_) return;
    // A paused channel still counts as playing (Mix_Playing), so the music
    // keeper does not start the music again over it.
    if (away)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

bool SdlAudio::is_playing(int voice) const {
    const Clip* c = find(voice);
    if (!c) return false;
    // With no mixer to ask, a loop counts as playing until stop() clears its voice, and a one-shot
    // as already over.
    return opened_ ? Mix_Playing(c->channel) != 0 : c->loop;
}

SdlAudio::Clip* SdlAudio::find(int voice) {
    // The cast is sound because this overload is only called on a non-const object.
    return const_cast<Clip*>(static_cast<const SdlAudio*>(this)->find(voice));
}

const SdlAudio::Clip* SdlAudio::find(int voice) const {
    // A clip that has no voice holds 0, so a search for 0 would otherwise match it.
    if (voice <= 0) return nullptr;
    for (const Clip& c : clips_)
        if (c.voice == voice) return &c;
    return nullptr;
}

}  // namespace platform

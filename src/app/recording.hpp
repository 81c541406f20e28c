#pragma once
// A recorded session: what a player did in the window, written as a driver
// script that replays it headless to the same state. A bug report is then one
// file: its header (comment lines, so the driver skips them) holds the seed,
// the frame rate, whether the developer keys worked, the configuration
// override and the profile as it was at the start; its body the pointer and
// key events at their frames, the outcome and length of every rewarded video,
// and a final `state`. Each header line, like every script line, fits
// kLongestLine, and each field appears once.
//
//   # merge-battle recording 1
//   # seed 5
//   # fps 60
//   # dev off                        (the keys a player's window ignores)
//   # config {"ads": {...}}          (only with an override)
//   # profile {"coin": 120, ...}
//   # end
//   ads rewarded on
//   frames 118
//   pointer down 540 1210
//   ...
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "devices/ads.hpp"
#include "scenes/session.hpp"

namespace app {

// What a recording's header restores before the game boots.
struct RecordingHeader {
    std::uint64_t seed = 1;
    int fps = 60;
    bool developer_keys = true;      // "# dev on|off"; without the line (an older recording) on, as in the driver
    std::string config;              // the override's JSON text; empty: none
    nlohmann::ordered_json profile;  // every stored key with its value
};

// Reads the header of a script that starts as a recording does; false with a
// message when it is damaged.
[[nodiscard]] bool read_recording_header(std::istream& script, RecordingHeader& out, std::string& error);

// A headless run of a script: when the script is a recording, its header sets
// the seed, the frame rate, the developer keys, the configuration and the
// starting profile. A replay given no profile plays from memory, so it never
// writes the player's save; the configuration reaches the session in memory,
// so a replay writes no file at all.
class Replay {
public:

    // Before the session is made; leaves the script at its start (the header
    // is comments: the driver reads the whole file). False with a message on
    // a damaged header; true, changing nothing, for a script that is no recording.
    bool prepare(std::istream& script, scenes::SessionOptions& options, std::string& error);
    // After init, before boot: the recorded profile into the session's store.
    void restore_profile(scenes::Session& session) const;

private:
    std::optional<RecordingHeader> header_;
};

class SessionRecorder;

// The window's advert service, seen by the recorder: every rewarded video's
// show and its outcome reach the recording. Everything else passes through.
class RecordedAds final : public platform::Ads {
public:
    RecordedAds(std::unique_ptr<platform::Ads> inner, SessionRecorder& recorder)
        : inner_(std::move(inner)), recorder_(recorder) {}
    void initialize() override;
    void request_interstitial(const platform::InterstitialRequest& request) override {
        inner_->request_interstitial(request);
    }
    [[nodiscard]] bool rewarded_available() const override { return inner_->rewarded_available(); }
    void show_rewarded(platform::RewardedDone done) override;
    void poll(double now) override;

private:
    std::unique_ptr<platform::Ads> inner_;
    SessionRecorder& recorder_;
    double last_poll_ = 0;
};

// Writes the recording as the session runs. The front end tells it each
// pointer and key event just before the game gets it; at most one event may
// reach the game between two frames (a driver command runs one frame).
class SessionRecorder {
public:
    // Opens FILE and writes the header from the session (initialised, not
    // booted); false with a message when FILE cannot be written, or when the
    // profile or the configuration is too large for a header line.
    bool open(const std::filesystem::path& file, scenes::Session& session, std::string& error);

    enum class Pointer { down, move, up };
    void pointer(Pointer kind, glm::vec2 p);
    void key(char k);
    // The frames since the last event and a final `state`; the file is complete.
    void finish();

    // From RecordedAds: a rewarded video shown after the poll at `shown_after`,
    // and its callback delivered in the poll at `delivered_at`.
    void rewarded_shown(double shown_after);
    void rewarded_done(bool completed, double delivered_at);

private:
    // The frames run since the last line, as one `frames N` line.
    void catch_up();
    void catch_up_to(std::int64_t frame);
    // Appends a line; `runs_frame`: an event's line, which runs the frame after it.
    void line(std::string text, bool runs_frame = false);
    void flush();

    scenes::Session* session_ = nullptr;
    std::ofstream out_;
    std::int64_t written_frame_ = 0;  // the frame the lines so far bring a replay to
    std::vector<std::string> held_;   // lines after a video's show, until its outcome is known
    std::optional<std::size_t> video_at_;  // where in held_ the video's outcome goes
    double video_shown_after_ = 0;
    bool last_runs_frame_ = false;
    bool finished_ = false;
};

}  // namespace app

#include "app/recording.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>

#include "app/driver.hpp"
#include "app/driver_state.hpp"
#include "app/numbers.hpp"
#include "devices/json_read.hpp"
#include "devices/prefs.hpp"

namespace app {

namespace {

constexpr const char* kFirstLine = "# merge-battle recording 1";
constexpr const char* kLastLine = "# end";

// A number as the driver reads it back to the same float.
std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

}  // namespace

bool read_recording_header(std::istream& script, RecordingHeader& out, std::string& error) {
    std::string text;
    bool too_long = false;
    if (!read_script_line(script, text, too_long) || too_long || text != kFirstLine) {
        error = "not a recording";
        return false;
    }
    std::set<std::string> seen;
    for (int number_of_line = 2; read_script_line(script, text, too_long); ++number_of_line) {
        const std::string where = "recording line " + std::to_string(number_of_line) + ": ";
        if (too_long) {
            error = where + "longer than " + std::to_string(kLongestLine) + " bytes";
            return false;
        }
        if (text == kLastLine) return true;
        const auto space = text.find(' ', 2);
        if (text.rfind("# ", 0) != 0 || space == std::string::npos) {
            error = where + "the header is damaged";
            return false;
        }
        const std::string name = text.substr(2, space - 2), value = text.substr(space + 1);
        if (!seen.insert(name).second) {
            error = where + "\"" + name + "\" is given twice";
            return false;
        }
        std::uint64_t whole = 0;
        if (name == "seed" && parse_whole(value, whole)) {
            out.seed = whole;
        } else if (name == "fps" && parse_whole(value, whole) && whole >= 1 && whole <= 1000) {
            out.fps = static_cast<int>(whole);
        } else if (name == "dev" && (value == "on" || value == "off")) {
            out.developer_keys = value == "on";
        } else if (name == "config" || name == "profile") {
            std::string json_error;
            auto j = platform::parse_json<nlohmann::ordered_json>(value, json_error);
            if (!j || !j->is_object()) {
                error = where + name + " must be one JSON object" + (j ? "" : " (" + json_error + ")");
                return false;
            }
            if (name == "config")
                out.config = value;
            else
                out.profile = std::move(*j);
        } else {
            error = where + "\"" + name + "\" is not a header field, or its value is bad";
            return false;
        }
    }
    error = "the recording's header has no end (\"# end\")";
    return false;
}

bool Replay::prepare(std::istream& script, scenes::SessionOptions& options, std::string& error) {
    // A pipe cannot be read twice: a script from one is run as it comes.
    if (script.tellg() == std::istream::pos_type(-1)) return true;
    std::string first;
    bool too_long = false;
    read_script_line(script, first, too_long);
    script.clear();
    script.seekg(0);
    if (too_long || first != kFirstLine) return true;
    RecordingHeader header;
    if (!read_recording_header(script, header, error)) return false;
    script.clear();
    script.seekg(0);
    options.seed = header.seed;
    options.fps = header.fps;
    options.developer_keys = header.developer_keys;
    if (options.profile_dir.empty()) options.memory_prefs = true;
    options.config_override.clear();
    options.config_override_text = header.config;
    header_ = std::move(header);
    return true;
}

void Replay::restore_profile(scenes::Session& session) const {
    if (!header_ || !header_->profile.is_object()) return;
    platform::Prefs& prefs = session.prefs();
    platform::PrefsBatch batch(prefs);
    for (const auto& [key, value] : header_->profile.items()) {
        // A number past the 32-bit range reads as the store reads one.
        if (value.is_number_unsigned())
            prefs.set_int(key, platform::nearest_int(static_cast<std::int64_t>(std::min<std::uint64_t>(
                                   value.get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))));
        else if (value.is_number_integer())
            prefs.set_int(key, platform::nearest_int(value.get<std::int64_t>()));
        else if (value.is_string())
            prefs.set_string(key, value.get<std::string>());
    }
}

void RecordedAds::initialize() {
    inner_->initialize();
    ++initialized_;
}

void RecordedAds::show_rewarded(platform::RewardedDone done) {
    ++rewarded_shown_;
    recorder_.rewarded_shown(last_poll_);
    inner_->show_rewarded([this, done = std::move(done)](bool completed, const std::string& advertiser) {
        recorder_.rewarded_done(completed, last_poll_);
        done(completed, advertiser);
    });
}

void RecordedAds::poll(double now) {
    last_poll_ = now;
    inner_->poll(now);
}

bool SessionRecorder::open(const std::filesystem::path& file, scenes::Session& session, std::string& error) {
    const scenes::SessionOptions& options = session.options();
    std::vector<std::string> header = {kFirstLine, "# seed " + std::to_string(options.seed),
                                       "# fps " + std::to_string(options.fps),
                                       std::string("# dev ") + (options.developer_keys ? "on" : "off")};
    // The override as the session read it: the file is not read a second time.
    if (const nlohmann::json& config = session.data().config_override; !config.is_null())
        header.push_back("# config " + json_line(nlohmann::ordered_json(config)));
    nlohmann::ordered_json profile = nlohmann::ordered_json::object();
    for (const auto& entry : session.prefs().all())
        std::visit([&profile, &entry](const auto& v) { profile[entry.first] = v; }, entry.second);
    header.push_back("# profile " + json_line(profile));
    header.emplace_back(kLastLine);
    // A replay reads no longer line: better no recording than one that cannot be replayed.
    for (const std::string& l : header) {
        if (l.size() > kLongestLine) {
            error = "cannot record: the " + l.substr(2, l.find(' ', 2) - 2) + " is longer than the " +
                    std::to_string(kLongestLine) + " bytes a recording's line holds";
            return false;
        }
    }
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the recording " + file.string();
        return false;
    }
    session_ = &session;
    for (const std::string& l : header) out_ << l << '\n';
    // The window's videos are offered as its configuration says; the driver's default is on.
    line(std::string("ads rewarded ") + (session.data().config.ads.rewarded_available ? "on" : "off"));
    written_frame_ = 0;  // the game boots after this, at its first frame
    return true;
}

void SessionRecorder::catch_up() { catch_up_to(session_->engine().frame()); }

void SessionRecorder::catch_up_to(std::int64_t frame) {
    if (frame <= written_frame_) return;
    line("frames " + std::to_string(frame - written_frame_));
    written_frame_ = frame;
}

void SessionRecorder::pointer(Pointer kind, glm::vec2 p) {
    if (!session_ || finished_) return;
    catch_up();
    static const char* const names[] = {"pointer down ", "pointer move ", "pointer up"};
    std::string text = names[static_cast<int>(kind)];
    if (kind != Pointer::up) text += number(p.x) + " " + number(p.y);
    line(std::move(text), true);
    written_frame_ += 1;  // the command runs the frame that follows the event
}

void SessionRecorder::key(char k) {
    if (!session_ || finished_) return;
    catch_up();
    line(std::string("key ") + k, true);
    written_frame_ += 1;
}

void SessionRecorder::rewarded_shown(double shown_after) {
    if (!session_ || finished_ || video_at_) return;
    // A replay must know how the video ends before it is shown: the outcome
    // goes before the line that runs the frame of the show, and the lines from
    // there wait for it. Shown in the frame an event's line runs (or by the
    // event itself), that is the event's line; else the frames up to this one.
    const std::int64_t frame = session_->engine().frame();  // the frame running, or the last one run
    if (last_runs_frame_ && !held_.empty() && frame <= written_frame_) {
        video_at_ = held_.size() - 1;
    } else {
        catch_up_to(frame - 1);
        video_at_ = held_.size();
    }
    video_shown_after_ = shown_after;
}

void SessionRecorder::rewarded_done(bool completed, double delivered_at) {
    if (!video_at_) return;
    // Due half a frame before the poll that delivered it: the same poll delivers it in a replay.
    const double delay = std::max(0.0, delivered_at - video_shown_after_ - 0.5 / session_->engine().fps());
    const std::string lines[] = {std::string("ads outcome ") + (completed ? "completed" : "closed"),
                                 "ads delay " + number(delay)};
    held_.insert(held_.begin() + static_cast<std::ptrdiff_t>(*video_at_), std::begin(lines), std::end(lines));
    video_at_.reset();
    flush();
}

void SessionRecorder::line(std::string text, bool runs_frame) {
    if (!video_at_) flush();
    held_.push_back(std::move(text));
    last_runs_frame_ = runs_frame;
    // An event's line waits for the next line: a video shown in its frame goes before it.
    if (!runs_frame && !video_at_) flush();
}

void SessionRecorder::flush() {
    for (const std::string& l : held_) out_ << l << '\n';
    held_.clear();
    out_.flush();
}

void SessionRecorder::finish() {
    if (!session_ || finished_) return;
    video_at_.reset();  // a video still showing ends as the replay's service decides
    catch_up();
    line("state");
    finished_ = true;
}

}  // namespace app

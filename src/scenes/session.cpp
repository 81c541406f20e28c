/*
 * Puts a run together in stages. The constructor fills most device slots with recording or
 * scripted versions, `init` loads the data and settles the profile folder and the preferences, and
 * `boot` passes raw pointers to the services to a new engine and loads the splash scene. The
 * session owns the services, so they have to outlive the engine. A replacement device must be in
 * place before `boot` collects the pointers.
 */
#include "scenes/session.hpp"

#include <SDL.h>

#include <cstdio>
#include <system_error>

#include "scenes/scene_list.hpp"

namespace scenes {

// `log_` and `random_` read `options_`, not the parameter, which has been moved from by then. This
// relies on `options_` being declared before them in the class.
Session::Session(SessionOptions options)
    : options_(std::move(options)), log_(options_.echo_log), random_(options_.seed) {
    audio_ = std::make_unique<platform::RecordingAudio>();
    haptics_ = std::make_unique<platform::RecordingHaptics>();
    links_ = std::make_unique<platform::RecordingLinks>();
    ads_ = std::make_unique<platform::ScriptedAds>();
    clipboard_ = std::make_unique<platform::RecordingClipboard>();
}

Session::~Session() {
    // Behaviours reach the services while they are torn down.
    engine_.reset();
}

bool Session::init(std::string& error) {
    auto data = load_game_data(options_.data_dir, {options_.config_override, options_.config_override_text}, error);
    if (!data) return false;
    data_ = std::move(*data);
    // Only a scripted ad service already in place at this point gets the configured policy.
    if (platform::ScriptedAds* scripted = scripted_ads()) scripted->policy = platform::InterstitialPolicy(data_.config.ads.policy());

    profile_dir_ = options_.profile_dir;
    // With `memory_prefs` and no folder given, the path stays empty, and the folder and log file
    // steps below are skipped.
    if (profile_dir_.empty() && !options_.memory_prefs) {
        char* pref = SDL_GetPrefPath("merge-battle", "merge-battle");
        if (!pref) {
            error = std::string("no per-user data directory: ") + SDL_GetError() + " (pass --profile DIR)";
            return false;
        }
        profile_dir_ = pref;
        SDL_free(pref);
    }
    if (!profile_dir_.empty()) {
        std::error_code ec;
        // The error code is tested, not the return value, which is also false when the folder
        // already exists.
        std::filesystem::create_directories(profile_dir_, ec);
        if (ec) {
            error = "profile directory " + profile_dir_.string() + " cannot be created: " + ec.message();
            return false;
        }
    }
    // The newest runs' logs stay beside the profile for a bug report.
    constexpr int kKeptRuns = 4;
    if (options_.log_file && !profile_dir_.empty()) {
        std::string log_error;
        // A log that cannot be written is only reported; the run goes on.
        if (!log_.write_runs_to(profile_dir_, kKeptRuns, log_error)) std::fprintf(stderr, "merge-battle: %s\n", log_error.c_str());
    }
    // A store handed over through `use_prefs` before `init` is kept, and none is opened.
    if (!prefs_ && !options_.memory_prefs) {
        std::string prefs_error;
        auto store = platform::open_device_prefs(profile_dir_, log_, prefs_error);
        if (!store) {
            error = prefs_error;
            return false;
        }
        prefs_ = std::move(store);
    }
    // Still null here only when `memory_prefs` is set.
    if (!prefs_) prefs_ = std::make_unique<platform::MemoryPrefs>();
    return true;
}

void Session::boot() {
    platform::Services s;
    s.prefs = prefs_.get();
    s.log = &log_;
    s.random = &random_;
    s.haptics = haptics_.get();
    s.audio = audio_.get();
    s.links = links_.get();
    s.ads = ads_.get();
    if (!http_) http_ = platform::make_device_http();
    s.http = http_.get();
    // Made here, not in the constructor, because `init` settles `profile_dir_`.
    files_ = std::make_unique<platform::Files>(profile_dir_);
    s.files = files_.get();
    s.clipboard = clipboard_.get();
    engine_ = std::make_unique<platform::Engine>(s, scene_list(data_), options_.fps);
    engine_->set_drawn(options_.drawn);
    engine_->set_developer_keys(options_.developer_keys);
    engine_->load_scene_now(kSplashScene);
}

}  // namespace scenes

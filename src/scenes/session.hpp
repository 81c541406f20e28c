#pragma once
// One run of the game assembled: the data files, the services, the engine with
// its two scenes. The window, the headless driver, the simulator and tests all
// start the game through a Session, so they run the same scenes and rules.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "devices/ads.hpp"
#include "devices/audio.hpp"
#include "devices/clipboard.hpp"
#include "runtime/engine.hpp"
#include "devices/files.hpp"
#include "devices/haptics.hpp"
#include "devices/http.hpp"
#include "devices/links.hpp"
#include "devices/log.hpp"
#include "devices/prefs.hpp"
#include "devices/random.hpp"
#include "scenes/game_data.hpp"

namespace scenes {

struct SessionOptions {
    std::filesystem::path profile_dir;       // empty: the platform's per-user data directory
    std::uint64_t seed = 1;
    int fps = 60;
    std::filesystem::path config_override;   // empty: none
    std::string config_override_text;        // the override's JSON text in memory (a replay's); takes the file's place
    std::filesystem::path data_dir = MB_DATA_DIR;
    bool memory_prefs = false;               // tests: a store that forgets
    bool echo_log = false;                   // also write log lines to standard error
    bool log_file = false;                   // also write them to this run's file in the profile folder
    bool drawn = true;                       // false: no frame is ever drawn (see Engine::set_drawn)
    bool developer_keys = false;             // the developer's shortcut keys work (the driver, a window with --dev)
};

// Scene indices in the build's scene list.
inline constexpr int kSplashScene = 0;
inline constexpr int kLevelsScene = 1;

class Session {
public:
    explicit Session(SessionOptions options);
    ~Session();

    // Reads the data files and opens the profile; false with a message on failure.
    [[nodiscard]] bool init(std::string& error);

    // Front ends may swap a recording device for a real one before boot().
    void use_audio(std::unique_ptr<platform::AudioDevice> audio) { audio_ = std::move(audio); }
    void use_haptics(std::unique_ptr<platform::Haptics> haptics) { haptics_ = std::move(haptics); }
    void use_links(std::unique_ptr<platform::Links> links) { links_ = std::move(links); }
    void use_ads(std::unique_ptr<platform::Ads> ads) { ads_ = std::move(ads); }
    void use_prefs(std::unique_ptr<platform::Prefs> prefs) { prefs_ = std::move(prefs); }
    void use_http(std::unique_ptr<platform::Http> http) { http_ = std::move(http); }
    void use_clipboard(std::unique_ptr<platform::Clipboard> clipboard) { clipboard_ = std::move(clipboard); }

    // Creates the engine and builds the splash scene, before frame 1.
    void boot();

    [[nodiscard]] platform::Engine& engine() { return *engine_; }
    [[nodiscard]] const GameData& data() const { return data_; }
    [[nodiscard]] const SessionOptions& options() const { return options_; }
    [[nodiscard]] const std::filesystem::path& profile_dir() const { return profile_dir_; }
    [[nodiscard]] platform::Log& log() { return log_; }
    [[nodiscard]] platform::Prefs& prefs() { return *prefs_; }
    [[nodiscard]] platform::AudioDevice& audio() { return *audio_; }
    [[nodiscard]] platform::Haptics& haptics() { return *haptics_; }
    [[nodiscard]] platform::Links& links() { return *links_; }
    [[nodiscard]] platform::Ads& ads() { return *ads_; }
    [[nodiscard]] platform::Http& http() { return *http_; }
    [[nodiscard]] platform::Files& files() { return *files_; }  // rooted at profile_dir()
    [[nodiscard]] platform::Clipboard& clipboard() { return *clipboard_; }
    // The driver's ad service, when the session runs with it (null otherwise).
    [[nodiscard]] platform::ScriptedAds* scripted_ads() { return dynamic_cast<platform::ScriptedAds*>(ads_.get()); }

private:
    SessionOptions options_;
    std::filesystem::path profile_dir_;
    GameData data_;
    platform::Log log_;
    platform::Random random_;
    std::unique_ptr<platform::Prefs> prefs_;
    std::unique_ptr<platform::AudioDevice> audio_;
    std::unique_ptr<platform::Haptics> haptics_;
    std::unique_ptr<platform::Links> links_;
    std::unique_ptr<platform::Ads> ads_;
    std::unique_ptr<platform::Http> http_;
    std::unique_ptr<platform::Files> files_;
    std::unique_ptr<platform::Clipboard> clipboard_;
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace scenes

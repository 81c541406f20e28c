#pragma once
// The cross-promotion panel: another game of the publisher with its title, an
// icon, a start picture and a link to its store page. On its first frame it
// tests the connection; online it downloads the feed and the two pictures and
// caches them (title and identifier in the profile, pictures as JPG files in the
// data directory), offline it fills the panel from that cache.
//
// The feed is outside input: a body that is not one JSON object with string
// members, or an identifier that is not a plausible store identifier, is logged
// and ignored, so no downloaded text ever names a file outside the data
// directory or changes the store address beyond its `id` value.
#include <optional>
#include <string>
#include <string_view>

#include "runtime/scene.hpp"
#include "runtime/ui.hpp"

namespace game {

// One feed document; a missing member reads as "".
struct Data {
    std::string Active;      // exactly "yes" turns the promotion on
    std::string Name;        // the promoted game's title
    std::string ImageIcon;   // address of the icon picture
    std::string ImageStart;  // address of the start picture
    std::string IdGame;      // store identifier; names the cache files
};

// Reads a feed body; nullopt with `error` set when it is not one JSON object or
// one of the five members is there but not a string.
[[nodiscard]] std::optional<Data> read_data(std::string_view body, std::string& error);

// Letters, digits, '.', '_' and '-', 1 to 150 of them: what store identifiers
// look like, and safe inside a file name.
[[nodiscard]] bool plausible_store_id(std::string_view id);

class ServerData : public platform::Behaviour {
public:
    platform::Text* title = nullptr;               // switched on whenever a title is set
    platform::PictureView* image_icon = nullptr;
    platform::PictureView* image_start = nullptr;
    std::string jsonURL;            // the feed
    std::string probe_url;          // any always-reachable address
    std::string store_details_url;  // up to and including "id="

    void start() override;

    platform::Routine check_Internet_Connection();
    platform::Routine GetData(std::string url);
    platform::Routine GetImage(std::string url, std::string type);
    void btn_open_link();

private:
    void show_title(const std::string& name);
    // Shows the cached picture of `type`; false when there is none to show.
    bool show_cached(const std::string& id, const std::string& type, platform::PictureView* view);
    void log(std::string_view line) const;
};

}  // namespace game

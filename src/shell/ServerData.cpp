/*
 * Fills a promotion panel either from the network or from what an earlier run stored. start()
 * launches a connection probe; success hands over to the feed download, which checks the
 * identifier, stores name and identifier through GameManager and launches one routine per picture,
 * while a failed probe leads to the stored name and the cached files. The identifier ties both
 * paths together: it begins the file names that GetImage writes and show_cached reads, so it has
 * to be stored before the pictures are fetched.
 */
#include "shell/ServerData.hpp"

#include <memory>
#include <nlohmann/json.hpp>

#include "runtime/engine.hpp"
#include "devices/files.hpp"
#include "devices/http.hpp"
#include "devices/json_read.hpp"
#include "devices/links.hpp"
#include "devices/log.hpp"
#include "devices/pictures.hpp"
#include "profile/GameManager.hpp"

namespace game {

namespace {

constexpr std::size_t kMaxStoreId = 150;

// Null both for an unknown type and for a view that was not wired; GetImage then still saves the
// picture, unshrunk, and only skips showing it.
platform::PictureView* view_for(const std::string& type, platform::PictureView* icon, platform::PictureView* start) {
    if (type == "icon") return icon;
    if (type == "start") return start;
    return nullptr;
}

// The picture at the size its view shows it (as sent when no view or no size).
platform::Picture as_shown(platform::Picture picture, const platform::PictureView* view) {
    if (!view || view->shown_width <= 0 || view->shown_height <= 0) return picture;
    // Pictures are not enlarged: 100x80 in a 200x200 view comes back as it is, while 300x80 is
    // shrunk because one side too long is enough.
    if (picture.width <= view->shown_width && picture.height <= view->shown_height) return picture;
    return platform::shrink_to_fit(picture, view->shown_width, view->shown_height);
}

}  // namespace

std::optional<Data> read_data(std::string_view body, std::string& error) {
    const auto parsed = platform::parse_json(body, error);
    if (!parsed || !parsed->is_object()) {
        // The parser's message is appended only when parsing failed; valid JSON of another kind,
        // such as an array, has none to add.
        error = parsed ? "not one JSON object" : "not one JSON object: " + error;
        return std::nullopt;
    }
    const nlohmann::json& j = *parsed;
    Data d;
    // The rows point into d, so writing through them fills the result; a new feed member needs a
    // row here as well as a field in Data.
    const struct {
        const char* key;
        std::string* field;
    } members[] = {{"Active", &d.Active},
                   {"Name", &d.Name},
                   {"ImageIcon", &d.ImageIcon},
                   {"ImageStart", &d.ImageStart},
                   {"IdGame", &d.IdGame}};
    for (const auto& m : members) {
        auto it = j.find(m.key);
        if (it == j.end()) continue;
        if (!it->is_string()) {
            error = std::string("member \"") + m.key + "\" is not a string";
            return std::nullopt;
        }
        *m.field = it->get<std::string>();
    }
    return d;
}

bool plausible_store_id(std::string_view id) {
    if (id.empty() || id.size() > kMaxStoreId) return false;
    for (const char c : id) {
        // Plain ASCII ranges do not depend on the locale, and they refuse the bytes of any
        // non-ASCII UTF-8 character.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    // "." and ".." are made of allowed characters but name folders.
    return id.find_first_not_of('.') != std::string_view::npos;
}

void ServerData::log(std::string_view line) const { engine().log().info(line); }

void ServerData::start() { start_routine(check_Internet_Connection()); }

// The cached path below runs when there is no HTTP service or the probe fails; once GetData has
// been started, this routine is over.
platform::Routine ServerData::check_Internet_Connection() {
    platform::Http* http = engine().services().http;
    if (http) {
        auto probe = http->get(probe_url, platform::HttpKind::text);
        co_await platform::wait_until([&] { return probe->done(); });
        if (probe->ok()) {
            start_routine(GetData(jsonURL));
            co_return;
        }
    }

    log("local data");
    const GameManager& gm = GameManager::current();
    const std::string id = gm.get_ID_from_server();
    if (id == "none") co_return;
    show_title(gm.get_name_from_server());
    if (!plausible_store_id(id)) {
        log("cached pictures not read: the stored identifier is not a store identifier");
        co_return;
    }
    // The start picture is tried only after the icon was read and decoded. An unwired icon view
    // does not stop it, since show_cached still returns true.
    if (!show_cached(id, "icon", image_icon)) co_return;
    show_cached(id, "start", image_start);
}

// The address is taken by value because the routine suspends: the copy lives in the coroutine's
// frame until the download is done.
platform::Routine ServerData::GetData(std::string url) {
    platform::Http* http = engine().services().http;
    if (!http) co_return;
    auto req = http->get(url, platform::HttpKind::text);
    co_await platform::wait_until([&] { return req->done(); });
    if (!req->ok()) {
        log("feed not downloaded: " + req->error());
        co_return;
    }
    std::string error;
    const auto data = read_data(req->body(), error);
    // read_data copied the strings out of the body, so the request can be let go before the rest
    // runs.
    req.reset();
    if (!data) {
        log("feed ignored: " + error);
        co_return;
    }
    log(data->Name);
    // Any other value, including a missing member, ends here before the profile is touched, so the
    // stored name and identifier stay as they were.
    if (data->Active != "yes") co_return;
    if (!plausible_store_id(data->IdGame)) {
        log("feed ignored: IdGame is not a store identifier");
        co_return;
    }
    // Both setters come before the picture routines, because GetImage takes the identifier from
    // the profile, not from the feed, when it names its file.
    GameManager& gm = GameManager::current();
    gm.set_name_from_server(data->Name);
    gm.set_ID_from_server(data->IdGame);
    show_title(gm.get_name_from_server());
    start_routine(GetImage(data->ImageIcon, "icon"));
    start_routine(GetImage(data->ImageStart, "start"));
}

platform::Routine ServerData::GetImage(std::string url, std::string type) {
    platform::Http* http = engine().services().http;
    if (!http) co_return;
    auto req = http->get(url, platform::HttpKind::picture);
    co_await platform::wait_until([&] { return req->done(); });
    if (!req->ok()) {  // that picture keeps its look
        log("picture not downloaded (" + type + "): " + req->error());
        co_return;
    }

    std::string error;
    auto picture = platform::decode_picture(req->body(), error);
    req.reset();
    if (!picture) {
        log("picture not shown (" + type + "): " + error);
        co_return;
    }
    const std::string id = GameManager::current().get_ID_from_server();
    platform::PictureView* view = view_for(type, image_icon, image_start);
    // One shared picture serves the view and the encoder, so the cache holds the shrunk size. It
    // is shown before the saving starts, and a failed save leaves it on screen.
    auto shown = std::make_shared<const platform::Picture>(as_shown(std::move(*picture), view));
    if (view) view->picture = shown;

    platform::Files* files = engine().services().files;
    // Checked again because this identifier was read back from the profile after the download and
    // is about to become part of a file name.
    if (!plausible_store_id(id)) {
        log("picture not saved (" + type + "): the stored identifier is not a store identifier");
        co_return;
    }
    auto jpg = platform::encode_jpg(*shown, platform::kCacheJpgQuality, error);
    if (!jpg || !files || !files->write(id + type, *jpg, error)) {
        // Without a data directory nothing has been written and error may hold no text, so that
        // case gets its own message.
        log("picture not saved (" + type + "): " + (files ? error : std::string("no data directory")));
        co_return;
    }
    log("image saved");
}

void ServerData::btn_open_link() {
    const std::string id = GameManager::current().get_ID_from_server();
    if (id.empty()) return;
    engine().links().open(store_details_url + platform::url_encode_component(id));
}

void ServerData::show_title(const std::string& name) {
    if (!title) return;
    title->object().set_active(true);
    title->text = name;
}

bool ServerData::show_cached(const std::string& id, const std::string& type, platform::PictureView* view) {
    platform::Files* files = engine().services().files;
    // Preset for the case without a file service, where read() is not called and nothing else
    // would fill the message.
    std::string error = "no data directory";
    auto bytes = files ? files->read(id + type, error) : std::nullopt;
    if (!bytes) {
        log("no cached " + type + " picture: " + error);
        return false;
    }
    auto picture = platform::decode_picture(*bytes, error);
    if (!picture) {
        log("cached " + type + " picture not shown: " + error);
        return false;
    }
    if (view) view->picture = std::make_shared<const platform::Picture>(as_shown(std::move(*picture), view));
    return true;
}

}  // namespace game

/*
 * Loads the game's JSON files from a data directory into one GameData, or returns nothing and a
 * message at the first fault. The configuration comes first: the shipped file, then the override
 * parsed into the same Config, so only the members it names change. Units and levels follow, then
 * economy and training. Training is last because its check takes the finished unit table.
 */
#include "scenes/game_data.hpp"

#include <cmath>
#include <sstream>

#include "devices/files.hpp"
#include "devices/json_read.hpp"
#include "scenes/economy_data.hpp"
#include "scenes/training_data.hpp"

namespace scenes {

namespace {

// JSON text held to the limits of its kind of file; `name` starts the error.
std::optional<nlohmann::json> json_of(std::string_view text, const std::string& name, const platform::ReadLimit& limit,
                                      std::string& error) {
    // Text already in memory never goes through read_file, so this is where its size is held to
    // the limit, before any parsing.
    if (text.size() > limit.bytes) {
        error = name + ": larger than " + platform::limit_text(limit);
        return std::nullopt;
    }
    auto j = platform::parse_json(text, error);
    // The parser's message is read back out of `error` and put behind the name, so the order
    // inside the expression matters.
    if (!j) error = name + ": " + error;
    return j;
}

std::optional<nlohmann::json> read_json_file(const std::filesystem::path& path, const platform::ReadLimit& limit,
                                             std::string& error) {
    const auto text = platform::read_file(path, limit, error);
    return text ? json_of(*text, path.string(), limit, error) : std::nullopt;
}

bool read_string(const nlohmann::json& obj, const char* key, const std::string& where, std::string& out,
                 std::string& error, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        // Absence is a success that leaves `out` alone, which lets an override name just a few
        // fields.
        if (!required) return true;
        error = where + ": field \"" + key + "\" is missing";
        return false;
    }
    if (!it->is_string()) {
        error = where + ": field \"" + key + "\" must be a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool read_number(const nlohmann::json& obj, const char* key, const std::string& where, double lo, double hi,
                 double& out, std::string& error) {
    auto it = obj.find(key);
    // These numbers are always optional: without the key, the value already in `out` stands.
    if (it == obj.end()) return true;
    // Both bounds are allowed values. The finite test is needed beside them because a NaN compares
    // false with either bound and would pass.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo || it->get<double>() > hi) {
        std::ostringstream m;
        m << where << ": field \"" << key << "\" must be a number from " << lo << " to " << hi;
        error = m.str();
        return false;
    }
    out = it->get<double>();
    return true;
}

}  // namespace

// Runs once for the shipped file and once more for an override, on the same `out`. Missing keys
// are no error here; load_game_data checks the shipped addresses itself. Fields are written as
// they are read, so `out` may be half changed when the answer is false.
bool parse_config(const nlohmann::json& j, const std::string& file, Config& out, std::string& error) {
    if (!j.is_object()) {
        error = file + ": must be a JSON object";
        return false;
    }
    const struct {
        const char* key;
        std::string* field;
    } urls[] = {{"privacy_policy_url", &out.privacy_policy_url},
                {"more_games_url", &out.more_games_url},
                {"jsonURL", &out.jsonURL},
                {"probe_url", &out.probe_url},
                {"store_details_url", &out.store_details_url}};
    for (const auto& u : urls)
        if (!read_string(j, u.key, file, *u.field, error, false)) return false;
    if (auto it = j.find("ads"); it != j.end()) {
        const std::string where = file + ": entry \"ads\"";
        if (!it->is_object()) {
            error = where + " must be an object";
            return false;
        }
        AdsConfig& a = out.ads;
        if (!read_string(*it, "advertiser", where, a.advertiser, error, false)) return false;
        if (auto r = it->find("rewarded_available"); r != it->end()) {
            if (!r->is_boolean()) {
                error = where + ": field \"rewarded_available\" must be true or false";
                return false;
            }
            a.rewarded_available = r->get<bool>();
        }
        // read_number writes doubles, so the count takes a detour through one. It starts from the
        // current setting, which an absent key then keeps.
        double free_levels = a.interstitial_free_levels;
        if (!read_number(*it, "rewarded_seconds", where, 0.5, 120, a.rewarded_seconds, error) ||
            !read_number(*it, "interstitial_seconds", where, 0.5, 120, a.interstitial_seconds, error) ||
            !read_number(*it, "interstitial_free_levels", where, 0, 1000, free_levels, error) ||
            !read_number(*it, "interstitial_gap_seconds", where, 0, 3600, a.interstitial_gap_seconds, error))
            return false;
        // The range check lets fractions through: 2.5 lies between 0 and 1000 and is refused here,
        // while 3.0 passes and becomes 3.
        if (free_levels != std::floor(free_levels)) {
            error = where + ": field \"interstitial_free_levels\" must be a whole number from 0 to 1000";
            return false;
        }
        a.interstitial_free_levels = static_cast<int>(free_levels);
    }
    return true;
}

std::optional<GameData> load_game_data(const std::filesystem::path& data_dir, const ConfigOverride& config_override,
                                       std::string& error) {
    GameData data;
    const auto config_path = data_dir / "config.json";
    auto shipped = read_json_file(config_path, platform::kConfigFileLimit, error);
    if (!shipped) return std::nullopt;
    if (!parse_config(*shipped, config_path.string(), data.config, error)) return std::nullopt;
    // Every address must be there once the shipped file is read.
    for (const char* key : {"privacy_policy_url", "more_games_url", "jsonURL", "probe_url", "store_details_url"}) {
        // Asks the JSON and not the Config, where a missing address and an empty one look the
        // same. It runs before the override is read, so an override cannot stand in for an address
        // the shipped file lacks.
        if (!shipped->contains(key)) {
            error = config_path.string() + ": field \"" + key + "\" is missing";
            return std::nullopt;
        }
    }
    if (!config_override.text.empty() || !config_override.file.empty()) {
        // Text wins when both a text and a file are given.
        const bool in_memory = !config_override.text.empty();
        const std::string name = in_memory ? "the recorded configuration" : config_override.file.string();
        auto over = in_memory ? json_of(config_override.text, name, platform::kConfigFileLimit, error)
                              : read_json_file(config_override.file, platform::kConfigFileLimit, error);
        if (!over) return std::nullopt;
        if (!parse_config(*over, name, data.config, error)) return std::nullopt;
        // The object is moved away only after parse_config has read it.
        data.config_override = std::move(*over);
    }
    // The raw objects are kept in GameData as well as the checked tables made from them below.
    for (auto [name, slot] : {std::pair{"units.json", &data.units}, std::pair{"levels.json", &data.levels}}) {
        auto j = read_json_file(data_dir / name, platform::kDataFileLimit, error);
        if (!j) return std::nullopt;
        *slot = std::move(*j);
    }
    if (!parse_units(data.units, (data_dir / "units.json").string(), data.unit_table, error)) return std::nullopt;
    if (!parse_levels(data.levels, (data_dir / "levels.json").string(), data.level_defs, error)) return std::nullopt;
    // The short circuit keeps `*j` from being touched after a failed read; `error` then holds the
    // reader's message.
    if (auto j = read_json_file(data_dir / "economy.json", platform::kDataFileLimit, error);
        !j || !parse_economy(*j, (data_dir / "economy.json").string(), data.sell_rule, error))
        return std::nullopt;
    // Needs `unit_table` filled, so it must stay after parse_units.
    if (auto j = read_json_file(data_dir / "training.json", platform::kDataFileLimit, error);
        !j || !parse_training(*j, (data_dir / "training.json").string(), data.unit_table, data.training, error))
        return std::nullopt;
    return data;
}

}  // namespace scenes

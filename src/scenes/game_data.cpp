#include "scenes/game_data.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

#include "scenes/training_data.hpp"

namespace scenes {

std::optional<nlohmann::json> read_json_file(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path.string() + ": is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read (missing or not accessible)";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        error = path.string() + ": not valid JSON";
        return std::nullopt;
    }
    return j;
}

namespace {

bool read_string(const nlohmann::json& obj, const char* key, const std::string& where, std::string& out,
                 std::string& error, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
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
    if (it == obj.end()) return true;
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
        double free_levels = a.interstitial_free_levels;
        if (!read_number(*it, "rewarded_seconds", where, 0.5, 120, a.rewarded_seconds, error) ||
            !read_number(*it, "interstitial_seconds", where, 0.5, 120, a.interstitial_seconds, error) ||
            !read_number(*it, "interstitial_free_levels", where, 0, 1000, free_levels, error) ||
            !read_number(*it, "interstitial_gap_seconds", where, 0, 3600, a.interstitial_gap_seconds, error))
            return false;
        if (free_levels != std::floor(free_levels)) {
            error = where + ": field \"interstitial_free_levels\" must be a whole number from 0 to 1000";
            return false;
        }
        a.interstitial_free_levels = static_cast<int>(free_levels);
    }
    return true;
}

std::optional<GameData> load_game_data(const std::filesystem::path& data_dir,
                                       const std::filesystem::path& config_override, std::string& error) {
    GameData data;
    const auto config_path = data_dir / "config.json";
    auto shipped = read_json_file(config_path, error);
    if (!shipped) return std::nullopt;
    if (!parse_config(*shipped, config_path.string(), data.config, error)) return std::nullopt;
    // Every address must be there once the shipped file is read.
    for (const char* key : {"privacy_policy_url", "more_games_url", "jsonURL", "probe_url", "store_details_url"}) {
        if (!shipped->contains(key)) {
            error = config_path.string() + ": field \"" + key + "\" is missing";
            return std::nullopt;
        }
    }
    if (!config_override.empty()) {
        auto over = read_json_file(config_override, error);
        if (!over) return std::nullopt;
        if (!parse_config(*over, config_override.string(), data.config, error)) return std::nullopt;
    }
    for (auto [name, slot] : {std::pair{"units.json", &data.units}, std::pair{"levels.json", &data.levels}}) {
        auto j = read_json_file(data_dir / name, error);
        if (!j) return std::nullopt;
        *slot = std::move(*j);
    }
    if (!parse_units(data.units, (data_dir / "units.json").string(), data.unit_table, error)) return std::nullopt;
    if (!parse_levels(data.levels, (data_dir / "levels.json").string(), data.level_defs, error)) return std::nullopt;
    if (auto j = read_json_file(data_dir / "training.json", error);
        !j || !parse_training(*j, (data_dir / "training.json").string(), data.unit_table, data.training, error))
        return std::nullopt;
    return data;
}

}  // namespace scenes
